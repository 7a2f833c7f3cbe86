#pragma once
// IDecodedImage: the pixels of a PNG or JPEG file, decoded into 8-bit RGBA
// rows, top row first, ready to become a texture.
//
// The decoder recognises the format by the bytes, not by a name, and knows
// no other format. Decode refuses, leaving the image empty, bytes that hold
// neither, are damaged or cut short, or that AcceptsHeader refuses: a file
// is screened by what its header and marker segments say before a single
// pixel of it is decoded, so a few hundred bytes that declare a huge
// picture cost nothing. Every read stays within the size bytes given, and
// no block the decoder takes is larger than the picture needs
// (DecoderHeap.h): data that unpacks to more is refused when it does.
//
// Ownership: the object owns its pixels (freed with it or by the next
// Decode). Threads: any thread; one object is used by one thread at a time.

#include <cstdint>

namespace plugkit::canvas {

class IDecodedImage {
public:
  // The most pixels a picture may have: 16 M, 64 MiB decoded. An editor's
  // pictures stay far inside it at scale 2 (the whole editor is 1000 x 640
  // at its largest draw scale, a strip of 128 knob frames of 128 x 128 is
  // 2 M), while the largest texture a driver makes (16384 x 16384, 1 GiB
  // decoded) takes seconds to decode.
  static constexpr int64_t kMaxPixels = 4096 * 4096;
  // The most blocks of 8 x 8 a JPEG file's scans may decode together: 8 M,
  // twice what the ten scans of a common progressive file of the largest
  // picture in full colour decode (3.7 M), and well under a second of
  // decoding. A file may repeat its scans, each a few bytes long, and have
  // the whole picture decoded again for each.
  static constexpr int64_t kMaxScanBlocks = kMaxPixels / 2;

  IDecodedImage() = default;
  ~IDecodedImage();
  IDecodedImage(const IDecodedImage&) = delete;
  IDecodedImage& operator=(const IDecodedImage&) = delete;

  // Whether Decode would go on to decode the bytes, from their header and
  // marker segments alone: a PNG or JPEG header of a picture with sides of
  // 1 to maxSide (the driver's texture limit) and at most kMaxPixels
  // pixels; for a JPEG file, Huffman tables of no more codes than the
  // format allows (the decoder would write more past its own tables),
  // coded data enough for the units its frame declares (the decoder would
  // make up whatever is missing) and scans of at most kMaxScanBlocks blocks
  // together.
  static bool AcceptsHeader(const void* bytes, int32_t size, int32_t maxSide);

  // True when the bytes decoded into Width() x Height() pixels.
  bool Decode(const void* bytes, int32_t size, int32_t maxSide);

  int32_t Width() const { return mWidth; }
  int32_t Height() const { return mHeight; }
  // Width x Height x 4 bytes; null while empty.
  const unsigned char* Rgba() const { return mRgba; }

private:
  void Clear();

  unsigned char* mRgba = nullptr;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
};

} // namespace plugkit::canvas
