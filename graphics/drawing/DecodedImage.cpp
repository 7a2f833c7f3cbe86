#include "graphics/drawing/DecodedImage.h"

#include <stb_image.h>

#include <cstdint>
#include <cstdlib>

#include "graphics/drawing/DecoderHeap.h"
#include "graphics/drawing/JpegLayout.h"

namespace plugkit::canvas {

namespace {

// The largest block the decoder may take on this thread (0: none at all).
thread_local size_t tLargestBlock = 0;

// Reading a header needs only the decoder's own records.
constexpr size_t kHeaderBlock = 1 << 20;

// The decoder's blocks for one picture of w x h pixels from a file of size
// bytes: none holds more than 8 bytes a pixel (16-bit RGBA, a JPEG's
// coefficients) over the picture padded to its coded units, twice over
// (the unpacked data of an interlaced picture outgrows the decoder's first
// guess by its extra row bytes, and the decoder then doubles its buffer),
// or twice the file (the compressed data gathered from its chunks).
size_t LargestBlockFor(int w, int h, int32_t size) {
  const uint64_t bytes = 16 * (static_cast<uint64_t>(w) + 32) * (static_cast<uint64_t>(h) + 32) +
                         2 * static_cast<uint64_t>(size) + kHeaderBlock;
  return bytes < SIZE_MAX ? static_cast<size_t>(bytes) : SIZE_MAX;
}

// The decoder's heap limit for the life of one of its calls.
class IDecoderHeapLimit {
public:
  explicit IDecoderHeapLimit(size_t largest) { tLargestBlock = largest; }
  ~IDecoderHeapLimit() { tLargestBlock = 0; }
  IDecoderHeapLimit(const IDecoderHeapLimit&) = delete;
  IDecoderHeapLimit& operator=(const IDecoderHeapLimit&) = delete;
};

bool SizeAllowed(int w, int h, int32_t maxSide) {
  return w > 0 && h > 0 && w <= maxSide && h <= maxSide &&
         static_cast<int64_t>(w) * h <= IDecodedImage::kMaxPixels;
}

// The picture's size from the header, when AcceptsHeader lets it through.
bool AcceptedSize(const void* bytes, int32_t size, int32_t maxSide, int& w, int& h) {
  if (!bytes || size <= 0 || maxSide <= 0) return false;
  const auto* in = static_cast<const stbi_uc*>(bytes);
  const IJpegLayout jpeg = ReadJpegLayout(in, size);
  // Before the decoder reads the header: reading it reads the tables too.
  if (!jpeg.TablesFit) return false;
  int channels = 0;
  const IDecoderHeapLimit limit(kHeaderBlock);
  if (!stbi_info_from_memory(in, size, &w, &h, &channels)) return false;
  return SizeAllowed(w, h, maxSide) &&
         (!jpeg.IsJpeg || (jpeg.CodedDataCoversUnits() && jpeg.ScanBlocks <= IDecodedImage::kMaxScanBlocks));
}

} // namespace

extern "C" void* DecoderHeapAllocate(size_t size) { return size <= tLargestBlock ? std::malloc(size) : nullptr; }

extern "C" void* DecoderHeapResize(void* block, size_t size) {
  return size <= tLargestBlock ? std::realloc(block, size) : nullptr;
}

IDecodedImage::~IDecodedImage() { Clear(); }

void IDecodedImage::Clear() {
  if (mRgba) stbi_image_free(mRgba);
  mRgba = nullptr;
  mWidth = mHeight = 0;
}

bool IDecodedImage::AcceptsHeader(const void* bytes, int32_t size, int32_t maxSide) {
  int w = 0, h = 0;
  return AcceptedSize(bytes, size, maxSide, w, h);
}

bool IDecodedImage::Decode(const void* bytes, int32_t size, int32_t maxSide) {
  Clear();
  int w = 0, h = 0, channels = 0;
  if (!AcceptedSize(bytes, size, maxSide, w, h)) return false;
  unsigned char* rgba = nullptr;
  {
    const IDecoderHeapLimit limit(LargestBlockFor(w, h, size));
    rgba = stbi_load_from_memory(static_cast<const stbi_uc*>(bytes), size, &w, &h, &channels, 4);
  }
  if (!rgba) return false;
  // The full decode reads the header again; it must say the same.
  if (!SizeAllowed(w, h, maxSide)) {
    stbi_image_free(rgba);
    return false;
  }
  mRgba = rgba;
  mWidth = w;
  mHeight = h;
  return true;
}

} // namespace plugkit::canvas
