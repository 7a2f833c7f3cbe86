#pragma once
// The "CFF " table as the rasteriser walks it, for the CFF part of
// TrueTypeFaceInBounds (TrueTypeBoundsCff.cpp, TrueTypeBoundsCharstrings.cpp).
// The rasteriser reads the table through windows that answer 0 for reads at
// or past their own end; IWindow repeats them on the same sizes and offsets,
// and marks any byte read inside a window but outside the table. The helpers
// are the rasteriser's own steps: its index, integer and dictionary readers.
// Private to graphics/resources.

#include <cstdint>

#include "graphics/resources/FontSpan.h"

namespace plugkit::canvas::truetype::cff {

// The rasteriser's arithmetic on these offsets is 32-bit and wraps.
inline int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// One window: Base and Size in table bytes, a cursor; reads at or past Size
// answer 0, as the rasteriser's do. A read inside the window but outside
// the table marks Outside.
struct IWindow {
  const IFontSpan* Table = nullptr;
  bool* Outside = nullptr;
  int64_t Base = 0;
  int32_t Size = 0;
  int32_t Cursor = 0;

  uint8_t Get8() {
    if (Cursor >= Size) return 0;
    const int64_t at = Base + Cursor++;
    if (at < 0 || !Table->Has(static_cast<uint64_t>(at), 1)) {
      *Outside = true;
      return 0;
    }
    return Table->U8(static_cast<uint64_t>(at));
  }
  uint8_t Peek8() {
    const int32_t kept = Cursor;
    const uint8_t v = Get8();
    Cursor = kept;
    return v;
  }
  void Seek(int32_t o) { Cursor = (o > Size || o < 0) ? Size : o; }
  void Skip(int32_t o) { Seek(Wrap(static_cast<int64_t>(Cursor) + o)); }
  uint32_t Get(int32_t n) {
    uint32_t v = 0;
    for (int32_t i = 0; i < n; ++i) v = v << 8 | Get8();
    return v;
  }
  IWindow Range(int32_t o, int32_t s) const {
    IWindow w{Table, Outside};
    if (o < 0 || s < 0 || o > Size || s > Size - o) return w;
    w.Base = Base + o;
    w.Size = s;
    return w;
  }
  // Whether every byte of the window lies within the table.
  bool Inside() const { return Size == 0 || (Base >= 0 && Table->Has(static_cast<uint64_t>(Base), Size)); }
};

// An index at b's cursor (the cursor moves past it).
IWindow GetIndex(IWindow& b);
// Entry i of an index (any i: the rasteriser does not compare it with the
// count).
IWindow IndexGet(IWindow b, int32_t i);
// A dictionary or charstring integer operand at b's cursor.
uint32_t CffInt(IWindow& b);
// A dictionary's local subroutines: its private dictionary, then the index
// at the private dictionary's subroutine offset.
IWindow GetSubrs(IWindow cff, IWindow dict);

// What the rasteriser keeps of the table for drawing, each part found to
// lie within the table.
struct ICffOutlines {
  IWindow Table;  // the outermost window
  IWindow Charstrings;
  IWindow GlobalSubrs;
  IWindow Subrs;      // the top dictionary's
  IWindow FontDicts;  // a CID font's, else empty
  IWindow Selector;   // a CID font's, else empty
};

// Every glyph's charstring below glyphs, run as the rasteriser runs it when
// it measures and draws the glyph: whether each keeps its points within the
// 16-bit coordinates the rasteriser draws in, and all of them together take
// no more steps than their table's size allows.
bool CharstringsInBounds(const ICffOutlines& cff, uint32_t glyphs);

} // namespace plugkit::canvas::truetype::cff
