// The "CFF " table of a font without "glyf", read as the rasteriser reads
// it. The rasteriser walks the table through windows that stop reads past
// their own end, but the outermost one spans 512 MiB from the table's start
// whatever the table's size, so the offsets in the table decide how far
// beyond it the reads go. This file repeats the rasteriser's setup walk
// step for step on windows of the same sizes, checking every byte actually
// read against the table, and then requires the structures it keeps for
// drawing (the charstrings, the subroutines, the font dictionaries and the
// font selector as far as glyphs reach it) to lie within the table; the
// glyphs' own charstrings are run in TrueTypeBoundsCharstrings.cpp.

#include <cstdint>

#include "graphics/resources/TrueTypeBoundsCffWindow.h"
#include "graphics/resources/TrueTypeBoundsParts.h"

namespace plugkit::canvas::truetype {

namespace cff {

namespace {

// The outermost window's size in the rasteriser.
constexpr int32_t kOuterWindow = 512 * 1024 * 1024;

} // namespace

IWindow GetIndex(IWindow& b) {
  const int32_t start = b.Cursor;
  if (const int32_t count = static_cast<int32_t>(b.Get(2))) {
    const int32_t offsetSize = b.Get8();
    b.Skip(offsetSize * count);
    b.Skip(Wrap(static_cast<int64_t>(b.Get(offsetSize)) - 1));
  }
  return b.Range(start, b.Cursor - start);
}

IWindow IndexGet(IWindow b, int32_t i) {
  b.Seek(0);
  const int32_t count = static_cast<int32_t>(b.Get(2));
  const int32_t offsetSize = b.Get8();
  b.Skip(Wrap(static_cast<int64_t>(i) * offsetSize));
  const int32_t start = Wrap(b.Get(offsetSize));
  const int32_t end = Wrap(b.Get(offsetSize));
  return b.Range(Wrap(2 + (static_cast<int64_t>(count) + 1) * offsetSize + start),
                 Wrap(static_cast<int64_t>(end) - start));
}

uint32_t CffInt(IWindow& b) {
  const int32_t b0 = b.Get8();
  if (b0 >= 32 && b0 <= 246) return static_cast<uint32_t>(b0 - 139);
  if (b0 >= 247 && b0 <= 250) return static_cast<uint32_t>((b0 - 247) * 256 + b.Get8() + 108);
  if (b0 >= 251 && b0 <= 254) return static_cast<uint32_t>(-(b0 - 251) * 256 - b.Get8() - 108);
  if (b0 == 28) return b.Get(2);
  if (b0 == 29) return b.Get(4);
  return 0;
}

namespace {

void SkipOperand(IWindow& b) {
  if (b.Peek8() != 30) {
    CffInt(b);
    return;
  }
  b.Skip(1);
  while (b.Cursor < b.Size) {
    const uint8_t v = b.Get8();
    if ((v & 0xF) == 0xF || (v >> 4) == 0xF) break;
  }
}

IWindow DictGet(IWindow& b, int32_t key) {
  b.Seek(0);
  while (b.Cursor < b.Size) {
    const int32_t start = b.Cursor;
    while (b.Peek8() >= 28) SkipOperand(b);
    const int32_t end = b.Cursor;
    int32_t op = b.Get8();
    if (op == 12) op = b.Get8() | 0x100;
    if (op == key) return b.Range(start, end - start);
  }
  return b.Range(0, 0);
}

void DictGetInts(IWindow& b, int32_t key, int32_t count, uint32_t* out) {
  IWindow operands = DictGet(b, key);
  for (int32_t i = 0; i < count && operands.Cursor < operands.Size; ++i) out[i] = CffInt(operands);
}

} // namespace

IWindow GetSubrs(IWindow cff, IWindow dict) {
  uint32_t privateAt[2] = {0, 0};
  DictGetInts(dict, 18, 2, privateAt);
  if (!privateAt[1] || !privateAt[0]) return cff.Range(0, 0);
  IWindow privateDict = cff.Range(Wrap(privateAt[1]), Wrap(privateAt[0]));
  uint32_t subrs = 0;
  DictGetInts(privateDict, 19, 1, &subrs);
  if (!subrs) return cff.Range(0, 0);
  cff.Seek(Wrap(static_cast<int64_t>(privateAt[1]) + subrs));
  return GetIndex(cff);
}

} // namespace cff

bool CffInBounds(const IFaceTables& face) {
  using namespace cff;
  bool outside = false;
  IWindow b{&face.Cff, &outside, 0, kOuterWindow, 0};
  b.Skip(2);
  b.Seek(b.Get8());  // the header's size
  GetIndex(b);        // names
  IWindow topIndex = GetIndex(b);
  IWindow top = IndexGet(topIndex, 0);
  GetIndex(b);  // strings
  const IWindow globalSubrs = GetIndex(b);
  uint32_t charstringsAt = 0, charstringType = 2, fontDictsAt = 0, selectorAt = 0;
  DictGetInts(top, 17, 1, &charstringsAt);
  DictGetInts(top, 0x100 | 6, 1, &charstringType);
  DictGetInts(top, 0x100 | 36, 1, &fontDictsAt);
  DictGetInts(top, 0x100 | 37, 1, &selectorAt);
  const IWindow subrs = GetSubrs(b, top);
  // What the rasteriser refuses: other charstrings, none, a CID font
  // without a selector.
  if (charstringType != 2 || charstringsAt == 0 || (fontDictsAt && !selectorAt)) return false;
  IWindow fontDicts = b.Range(0, 0), selector = b.Range(0, 0);
  if (fontDictsAt) {
    b.Seek(Wrap(fontDictsAt));
    fontDicts = GetIndex(b);
    selector = b.Range(Wrap(selectorAt), b.Size - Wrap(selectorAt));
  }
  b.Seek(Wrap(charstringsAt));
  IWindow charstrings = GetIndex(b);
  if (outside || !globalSubrs.Inside() || !subrs.Inside() || !charstrings.Inside() || !fontDicts.Inside())
    return false;

  // A CID font picks each glyph's dictionary through the selector when the
  // glyph first calls a subroutine: any byte of it, or none (-1).
  if (selector.Size > 0) {
    charstrings.Seek(0);
    const int64_t drawn = charstrings.Get(2);
    const int64_t glyphs = drawn < face.MetricGlyphs ? drawn : face.MetricGlyphs;
    selector.Seek(0);
    const uint8_t format = selector.Get8();
    if (format == 0 && glyphs > 0) {
      selector.Skip(static_cast<int32_t>(glyphs - 1));
      selector.Get8();
    } else if (format == 3) {
      const uint32_t ranges = selector.Get(2);
      selector.Get(2);
      for (uint32_t i = 0; i < ranges && !outside; ++i) {
        selector.Get8();
        selector.Get(2);
      }
    }
    for (int32_t pick = -1; pick < 256 && !outside; ++pick)
      if (!GetSubrs(b, IndexGet(fontDicts, pick)).Inside()) return false;
  }
  if (outside) return false;
  return CharstringsInBounds({b, charstrings, globalSubrs, subrs, fontDicts, selector}, face.MetricGlyphs);
}

} // namespace plugkit::canvas::truetype
