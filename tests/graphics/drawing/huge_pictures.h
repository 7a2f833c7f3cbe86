#pragma once
// Files of a few hundred bytes that declare a picture of 16384 x 16384
// pixels (1 GiB decoded, within a texture limit of 16384): a small flat
// picture's file with only its header changed, as baseline JPEG,
// progressive JPEG and PNG. A decoder that believes the header decodes
// for seconds, and makes up whatever the data lacks.

#include <cstdint>
#include <vector>

#include "tests/graphics/drawing/jpeg_bytes.h"
#include "tests/graphics/drawing/png_bytes.h"

namespace plugkit::canvas::test {

struct HugeDeclaredPicture {
  const char* Name;  // also a file name
  std::vector<uint8_t> Bytes;
};

inline std::vector<HugeDeclaredPicture> HugeDeclaredPictures() {
  return {
      {"huge_baseline.jpg", DeclaringSize(EncodeFlatJpeg(16, 16, 200), 16384, 16384)},
      {"huge_progressive.jpg", DeclaringSize(EncodeFlatJpeg(16, 16, 200, true), 16384, 16384)},
      {"huge.png", DeclaringSize(EncodePng(4, 4, std::vector<uint8_t>(64, 0x80)), 16384, 16384)},
  };
}

} // namespace plugkit::canvas::test
