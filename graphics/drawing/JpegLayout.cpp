#include "graphics/drawing/JpegLayout.h"

namespace plugkit::canvas {

namespace {

bool IsFrameMarker(uint32_t marker) {
  // Baseline, extended and progressive: the frames the decoder reads.
  return marker == 0xC0 || marker == 0xC1 || marker == 0xC2;
}

} // namespace

IJpegLayout ReadJpegLayout(const unsigned char* bytes, int32_t size) {
  IJpegLayout layout;
  if (!bytes || size <= 0) return layout;
  const auto at = [&](int64_t i) -> uint32_t { return i >= 0 && i < size ? bytes[i] : 0; };
  // The start marker, after fill bytes as the decoder allows.
  int64_t start = 1;
  while (start < size && at(start) == 0xFF) ++start;
  if (at(0) != 0xFF || at(start) != 0xD8) return layout;
  layout.IsJpeg = true;
  bool inScan = false;
  // Blocks per unit of each component, by its id, as the frame declares.
  uint32_t unitBlocks[256] = {};
  for (int64_t p = start + 1; p < size;) {
    if (at(p) != 0xFF) {
      layout.CodedBytes += inScan;
      ++p;
      continue;
    }
    int64_t q = p + 1;
    while (q < size && at(q) == 0xFF) ++q;  // fill bytes
    const uint32_t marker = at(q);
    p = q + 1;
    // Inside a scan: stuffed bytes are data, restart markers part of it.
    if (inScan && (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7))) {
      layout.CodedBytes += marker == 0x00;
      continue;
    }
    inScan = false;
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) continue;  // no segment
    const int64_t length = static_cast<int64_t>(at(p) << 8 | at(p + 1));
    if (IsFrameMarker(marker) && layout.Units == 0) {
      // Precision, height, width, then per component its sampling factors;
      // a unit spans 8 x the largest of them each way.
      const int64_t height = at(p + 3) << 8 | at(p + 4), width = at(p + 5) << 8 | at(p + 6);
      int64_t across = 1, down = 1;
      for (uint32_t c = 0, components = at(p + 7); c < components; ++c) {
        const uint32_t factors = at(p + 8 + 3 * c + 1);
        if ((factors >> 4) > across) across = factors >> 4;
        if ((factors & 15) > down) down = factors & 15;
        uint32_t& blocks = unitBlocks[at(p + 8 + 3 * c)];
        if ((factors >> 4) * (factors & 15) > blocks) blocks = (factors >> 4) * (factors & 15);
      }
      layout.Units = ((width + 8 * across - 1) / (8 * across)) * ((height + 8 * down - 1) / (8 * down));
    }
    // A scan: its components' ids follow their count. Each scan adds less
    // than 2^42 blocks, so the sum stops growing long before it overflows.
    if (marker == 0xDA && layout.ScanBlocks <= (int64_t{1} << 62)) {
      int64_t blocks = 0;
      for (uint32_t c = 0, components = at(p + 2); c < components; ++c) blocks += unitBlocks[at(p + 3 + 2 * c)];
      layout.ScanBlocks += layout.Units * blocks;
    }
    if (marker != 0xC4) {
      inScan = marker == 0xDA;
      p += length;
      continue;
    }
    int64_t left = length - 2, table = p + 2;
    while (left > 0) {
      int64_t codes = 0;
      for (int64_t i = 0; i < 16; ++i) codes += at(table + 1 + i);
      if (codes > 256) {
        layout.TablesFit = false;
        return layout;
      }
      table += 17 + codes;
      left -= 17 + codes;
    }
    if (left != 0) return layout;  // the decoder refuses the file here
    p = table;
  }
  return layout;
}

} // namespace plugkit::canvas
