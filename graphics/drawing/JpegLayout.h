#pragma once
// IJpegLayout: what a JPEG file's marker segments say before any of it is
// decoded: whether every Huffman table it defines fits the format, how many
// coded units (MCUs) its frame declares, how many bytes of coded data its
// scans hold, and how many blocks its scans decode together. IDecodedImage
// refuses a file on these before the decoder reads it (DecodedImage.h).
//
// The walk finds every table and scan the decoder can meet: segments are
// followed by their lengths (the decoder's own reads agree with them, or it
// refuses the file), bytes between segments and inside scans are searched
// for markers byte by byte as the decoder searches them, and a table's
// counts are read where the decoder reads them, also past its segment's
// stated end (as 0 past the file's). Every read stays within the bytes.
//
// Threads: a pure function of the bytes; any thread.

#include <cstdint>

namespace plugkit::canvas {

struct IJpegLayout {
  // The bytes begin as a JPEG file does; nothing else is set otherwise.
  bool IsJpeg = false;
  // Every Huffman table holds at most 256 codes, as the format allows. The
  // decoder sizes its tables for that many and writes a table's codes into
  // them without counting: a table of more (up to 16 x 255) runs over its
  // neighbours.
  bool TablesFit = true;
  // Coded units the first frame header declares (0 without one).
  int64_t Units = 0;
  // Bytes of coded data in the scans (a stuffed FF 00 counts once).
  int64_t CodedBytes = 0;
  // Blocks the decoder goes through in all scans together: per scan, the
  // units times the blocks a unit holds of each component the scan names
  // (for a scan of one component, which is walked block by block, a bound).
  // The decoder decodes every scan over the whole picture, also one without
  // any coded data (it makes the data up), so a file that repeats its scans
  // costs that many decodings of the picture for a few bytes each.
  int64_t ScanBlocks = 0;

  // Whether the coded data could hold every unit the frame declares: every
  // unit takes at least one bit in the first scan of a well-formed file. One
  // whose data ends long before would have the decoder make up the rest,
  // all of it, at the frame's full size.
  bool CodedDataCoversUnits() const { return CodedBytes * 8 >= Units; }
};

// The layout of the size bytes at bytes.
IJpegLayout ReadJpegLayout(const unsigned char* bytes, int32_t size);

} // namespace plugkit::canvas
