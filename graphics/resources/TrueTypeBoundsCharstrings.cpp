// The glyphs of a CFF font, run as the rasteriser runs them. It has no
// glyph boxes to read: it runs a glyph's charstring (its operators, and the
// subroutines they call) once to find the box, the lowest and highest of
// the points it reaches, and again to draw, keeping each point as a 16-bit
// value. A box found that way is never inside out, but a glyph whose points
// leave the 16-bit range is drawn wrapped outside its box, and its box,
// scaled to the font stash's pixel sizes, leaves the stash's integers, so
// its bitmap can come out of negative size. Such a glyph is refused.
//
// Subroutines may call each other many times over (up to ten deep), so a
// glyph of a few bytes can run for longer than any text is worth: past a
// budget of steps per byte of the table the font is refused (real fonts
// need a small fraction of it).

#include <cstdint>

#include "graphics/resources/TrueTypeBoundsCffWindow.h"

namespace plugkit::canvas::truetype::cff {

namespace {

// Steps allowed per byte of the table, and in any case.
constexpr uint64_t kStepsPerByte = 64;
constexpr uint64_t kMinimumSteps = 1 << 20;
// The rasteriser's operand stack and subroutine nesting.
constexpr int32_t kStackDepth = 48;
constexpr int32_t kCallDepth = 10;

// The pen as the rasteriser moves it (its own float arithmetic), and
// whether a point it reached leaves the 16-bit range once made an integer.
struct IPen {
  float FirstX = 0.0f, FirstY = 0.0f, X = 0.0f, Y = 0.0f;
  bool Wide = false;

  void Point(float x, float y) {
    const auto fits = [](float v) { return v > -32769.0f && v < 32768.0f; };
    if (!fits(x) || !fits(y)) Wide = true;
  }
  void CloseShape() {
    if (FirstX != X || FirstY != Y) Point(FirstX, FirstY);
  }
  void MoveBy(float dx, float dy) {
    CloseShape();
    FirstX = X = X + dx;
    FirstY = Y = Y + dy;
    Point(X, Y);
  }
  void LineBy(float dx, float dy) {
    X += dx;
    Y += dy;
    Point(X, Y);
  }
  void CurveBy(float dx1, float dy1, float dx2, float dy2, float dx3, float dy3) {
    const float cx1 = X + dx1, cy1 = Y + dy1;
    const float cx2 = cx1 + dx2, cy2 = cy1 + dy2;
    X = cx2 + dx3;
    Y = cy2 + dy3;
    Point(X, Y);
    Point(cx1, cy1);
    Point(cx2, cy2);
  }
};

enum class ERun { Drawn, NotDrawn, Wide, TooLong };

// Subroutine n of an index, with the format's bias; empty when there is none.
IWindow Subroutine(IWindow index, int32_t n) {
  index.Seek(0);
  const int32_t count = static_cast<int32_t>(index.Get(2));
  const int32_t bias = count >= 33900 ? 32768 : count >= 1240 ? 1131 : 107;
  n += bias;
  if (n < 0 || n >= count) return IWindow{index.Table, index.Outside};
  return IndexGet(index, n);
}

// A CID font's local subroutines for glyph: its font dictionary's, chosen
// through the selector. Its walk counts against the budget.
IWindow GlyphSubroutines(const ICffOutlines& cff, int32_t glyph, uint64_t& budget) {
  IWindow selector = cff.Selector;
  selector.Seek(0);
  const uint8_t format = selector.Get8();
  int32_t dict = -1;
  if (format == 0) {
    selector.Skip(glyph);
    dict = selector.Get8();
  } else if (format == 3) {
    const int32_t ranges = static_cast<int32_t>(selector.Get(2));
    int32_t start = static_cast<int32_t>(selector.Get(2));
    for (int32_t i = 0; i < ranges && budget > 0; ++i, --budget) {
      const int32_t v = selector.Get8();
      const int32_t end = static_cast<int32_t>(selector.Get(2));
      if (glyph >= start && glyph < end) {
        dict = v;
        break;
      }
      start = end;
    }
  }
  return GetSubrs(cff.Table, IndexGet(cff.FontDicts, dict));
}

// One glyph's charstring, operator for operator as the rasteriser runs it.
// NotDrawn: the rasteriser gives up on it (it draws nothing).
ERun RunGlyph(const ICffOutlines& cff, int32_t glyph, uint64_t& budget) {
  IPen pen;
  float s[kStackDepth];
  IWindow calls[kCallDepth];
  int32_t sp = 0, depth = 0, maskBits = 0;
  bool inHeader = true, haveSubrs = false;
  IWindow subrs = cff.Subrs;
  IWindow b = IndexGet(cff.Charstrings, glyph);
  while (b.Cursor < b.Size) {
    if (budget == 0) return ERun::TooLong;
    --budget;
    int32_t i = 0;
    bool clearStack = true;
    const int32_t op = b.Get8();
    switch (op) {
      case 0x13:  // hintmask
      case 0x14:  // cntrmask
        if (inHeader) maskBits += sp / 2;
        inHeader = false;
        b.Skip((maskBits + 7) / 8);
        break;
      case 0x01:  // hstem
      case 0x03:  // vstem
      case 0x12:  // hstemhm
      case 0x17:  // vstemhm
        maskBits += sp / 2;
        break;
      case 0x15:  // rmoveto
        inHeader = false;
        if (sp < 2) return ERun::NotDrawn;
        pen.MoveBy(s[sp - 2], s[sp - 1]);
        break;
      case 0x04:  // vmoveto
        inHeader = false;
        if (sp < 1) return ERun::NotDrawn;
        pen.MoveBy(0.0f, s[sp - 1]);
        break;
      case 0x16:  // hmoveto
        inHeader = false;
        if (sp < 1) return ERun::NotDrawn;
        pen.MoveBy(s[sp - 1], 0.0f);
        break;
      case 0x05:  // rlineto
        if (sp < 2) return ERun::NotDrawn;
        for (; i + 1 < sp; i += 2) pen.LineBy(s[i], s[i + 1]);
        break;
      case 0x06:  // hlineto
      case 0x07:  // vlineto: the same, starting vertically
        if (sp < 1) return ERun::NotDrawn;
        for (bool across = op == 0x06; i < sp; ++i, across = !across)
          pen.LineBy(across ? s[i] : 0.0f, across ? 0.0f : s[i]);
        break;
      case 0x1E:  // vhcurveto
      case 0x1F:  // hvcurveto: the same, starting horizontally
        if (sp < 4) return ERun::NotDrawn;
        for (bool across = op == 0x1F; i + 3 < sp; i += 4, across = !across) {
          const float last = sp - i == 5 ? s[i + 4] : 0.0f;
          if (across) pen.CurveBy(s[i], 0.0f, s[i + 1], s[i + 2], last, s[i + 3]);
          else pen.CurveBy(0.0f, s[i], s[i + 1], s[i + 2], s[i + 3], last);
        }
        break;
      case 0x08:  // rrcurveto
        if (sp < 6) return ERun::NotDrawn;
        for (; i + 5 < sp; i += 6) pen.CurveBy(s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5]);
        break;
      case 0x18:  // rcurveline
        if (sp < 8) return ERun::NotDrawn;
        for (; i + 5 < sp - 2; i += 6) pen.CurveBy(s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5]);
        if (i + 1 >= sp) return ERun::NotDrawn;
        pen.LineBy(s[i], s[i + 1]);
        break;
      case 0x19:  // rlinecurve
        if (sp < 8) return ERun::NotDrawn;
        for (; i + 1 < sp - 6; i += 2) pen.LineBy(s[i], s[i + 1]);
        if (i + 5 >= sp) return ERun::NotDrawn;
        pen.CurveBy(s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5]);
        break;
      case 0x1A:  // vvcurveto
      case 0x1B: {  // hhcurveto
        if (sp < 4) return ERun::NotDrawn;
        float f = 0.0f;
        if (sp & 1) f = s[i++];
        for (; i + 3 < sp; i += 4, f = 0.0f) {
          if (op == 0x1B) pen.CurveBy(s[i], f, s[i + 1], s[i + 2], s[i + 3], 0.0f);
          else pen.CurveBy(f, s[i], s[i + 1], s[i + 2], 0.0f, s[i + 3]);
        }
        break;
      }
      case 0x0A:  // callsubr
        if (!haveSubrs) {
          if (cff.Selector.Size) subrs = GlyphSubroutines(cff, glyph, budget);
          if (budget == 0) return ERun::TooLong;  // the selector's walk was cut short
          haveSubrs = true;
        }
        [[fallthrough]];
      case 0x1D: {  // callgsubr
        if (sp < 1) return ERun::NotDrawn;
        const int32_t v = static_cast<int32_t>(s[--sp]);
        if (depth >= kCallDepth) return ERun::NotDrawn;
        calls[depth++] = b;
        b = Subroutine(op == 0x0A ? subrs : cff.GlobalSubrs, v);
        if (b.Size == 0) return ERun::NotDrawn;
        b.Cursor = 0;
        clearStack = false;
        break;
      }
      case 0x0B:  // return
        if (depth <= 0) return ERun::NotDrawn;
        b = calls[--depth];
        clearStack = false;
        break;
      case 0x0E:  // endchar
        pen.CloseShape();
        return pen.Wide ? ERun::Wide : ERun::Drawn;
      case 0x0C: {  // two-byte operators: the flexes, drawn as two curves
        const int32_t op2 = b.Get8();
        if (op2 == 0x22) {  // hflex
          if (sp < 7) return ERun::NotDrawn;
          pen.CurveBy(s[0], 0.0f, s[1], s[2], s[3], 0.0f);
          pen.CurveBy(s[4], 0.0f, s[5], -s[2], s[6], 0.0f);
        } else if (op2 == 0x23) {  // flex
          if (sp < 13) return ERun::NotDrawn;
          pen.CurveBy(s[0], s[1], s[2], s[3], s[4], s[5]);
          pen.CurveBy(s[6], s[7], s[8], s[9], s[10], s[11]);
        } else if (op2 == 0x24) {  // hflex1
          if (sp < 9) return ERun::NotDrawn;
          pen.CurveBy(s[0], s[1], s[2], s[3], s[4], 0.0f);
          pen.CurveBy(s[5], 0.0f, s[6], s[7], s[8], -(s[1] + s[3] + s[7]));
        } else if (op2 == 0x25) {  // flex1
          if (sp < 11) return ERun::NotDrawn;
          const float dx = s[0] + s[2] + s[4] + s[6] + s[8];
          const float dy = s[1] + s[3] + s[5] + s[7] + s[9];
          const bool acrossMore = (dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy);
          pen.CurveBy(s[0], s[1], s[2], s[3], s[4], s[5]);
          pen.CurveBy(s[6], s[7], s[8], s[9], acrossMore ? s[10] : -dx, acrossMore ? -dy : s[10]);
        } else {
          return ERun::NotDrawn;
        }
        break;
      }
      default: {  // an operand
        if (op != 255 && op != 28 && op < 32) return ERun::NotDrawn;
        float f = 0.0f;
        if (op == 255) {
          f = static_cast<float>(static_cast<int32_t>(b.Get(4))) / 0x10000;
        } else {
          b.Skip(-1);
          f = static_cast<float>(static_cast<int16_t>(CffInt(b)));
        }
        if (sp >= kStackDepth) return ERun::NotDrawn;
        s[sp++] = f;
        clearStack = false;
        break;
      }
    }
    if (clearStack) sp = 0;
  }
  return ERun::NotDrawn;  // no endchar
}

} // namespace

bool CharstringsInBounds(const ICffOutlines& cff, uint32_t glyphs) {
  uint64_t budget = kMinimumSteps + kStepsPerByte * cff.Table.Table->Size;
  for (uint32_t g = 0; g < glyphs; ++g) {
    const ERun run = RunGlyph(cff, static_cast<int32_t>(g), budget);
    if (run == ERun::Wide || run == ERun::TooLong || *cff.Table.Outside) return false;
  }
  return true;
}

} // namespace plugkit::canvas::truetype::cff
