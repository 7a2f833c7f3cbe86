#include "graphics/drawing/DecodedImage.h"

#include <stb_image.h>

#include "graphics/drawing/JpegLayout.h"

namespace plugkit::canvas {

namespace {

bool SizeAllowed(int w, int h, int32_t maxSide) {
  return w > 0 && h > 0 && w <= maxSide && h <= maxSide &&
         static_cast<int64_t>(w) * h <= IDecodedImage::kMaxPixels;
}

} // namespace

IDecodedImage::~IDecodedImage() { Clear(); }

void IDecodedImage::Clear() {
  if (mRgba) stbi_image_free(mRgba);
  mRgba = nullptr;
  mWidth = mHeight = 0;
}

bool IDecodedImage::AcceptsHeader(const void* bytes, int32_t size, int32_t maxSide) {
  if (!bytes || size <= 0 || maxSide <= 0) return false;
  const auto* in = static_cast<const stbi_uc*>(bytes);
  const IJpegLayout jpeg = ReadJpegLayout(in, size);
  // Before the decoder reads the header: reading it reads the tables too.
  if (!jpeg.TablesFit) return false;
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(in, size, &w, &h, &channels)) return false;
  return SizeAllowed(w, h, maxSide) &&
         (!jpeg.IsJpeg || (jpeg.CodedDataCoversUnits() && jpeg.ScanBlocks <= kMaxScanBlocks));
}

bool IDecodedImage::Decode(const void* bytes, int32_t size, int32_t maxSide) {
  Clear();
  if (!AcceptsHeader(bytes, size, maxSide)) return false;
  int w = 0, h = 0, channels = 0;
  unsigned char* rgba = stbi_load_from_memory(static_cast<const stbi_uc*>(bytes), size, &w, &h, &channels, 4);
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
