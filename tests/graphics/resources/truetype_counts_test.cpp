// Every array of a font whose length the check takes from a count in the
// font, built as the last thing in its table (or file) and claiming first
// what it holds, then one element more: the one more must be refused, since
// the rasteriser would read it from past the table's end.
//
// Arrays that cannot be the last thing in their table are not here: the
// character map's records (its subtables follow them), a pair adjustment's
// pair set offsets (the coverage they come with follows them) and a glyph's
// end points (its flags follow them, and running short of those is refused
// on its own).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "graphics/resources/TrueTypeBounds.h"
#include "tests/graphics/resources/font_builder.h"
#include "tests/graphics/resources/font_surgery.h"

namespace plugkit::canvas::test {
namespace {

using detail::Get16;
using detail::Put16;
using detail::Put32;

bool InBounds(const std::vector<uint8_t>& file) {
  const std::vector<uint8_t> exact(file);  // the check may not read a byte past it
  return TrueTypeFaceInBounds(exact.data(), static_cast<int32_t>(exact.size()), 0);
}

// Big-endian 16-bit values, as font tables hold them.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> b;
  for (uint32_t w : words) b.insert(b.end(), {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)});
  return b;
}
void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& more) { to.insert(to.end(), more.begin(), more.end()); }
std::vector<uint8_t> Repeat(const std::vector<uint8_t>& part, uint32_t times) {
  std::vector<uint8_t> b;
  for (uint32_t i = 0; i < times; ++i) Append(b, part);
  return b;
}

// The least font the rasteriser takes: one empty glyph, a character map
// that gives it, short glyph locations.
SfntFont Least() { return SplitFont(BuildFont({NamedFace("Counts", "Regular")}, false)); }

std::vector<uint8_t> With(const std::string& tag, const std::vector<uint8_t>& table) {
  SfntFont font = Least();
  if (std::vector<uint8_t>* t = font.Find(tag)) *t = table;
  else font.Tables.push_back({tag, table});
  return JoinFont(font);
}

// Glyphs glyphs, all empty, with metrics for one more.
SfntFont EmptyGlyphs(uint32_t glyphs, uint32_t locations) {
  SfntFont font = Least();
  Put16(*font.Find("maxp"), 4, glyphs);
  *font.Find("loca") = std::vector<uint8_t>(2 * locations, 0);
  *font.Find("hmtx") = std::vector<uint8_t>(4 + 2 * glyphs, 0);
  return font;
}

// A character map of one Unicode subtable, the last thing in the table.
std::vector<uint8_t> Cmap(const std::vector<uint8_t>& subtable) {
  std::vector<uint8_t> cmap = Words({0, 1, 3, 1, 0, 12});
  Append(cmap, subtable);
  return cmap;
}

// GPOS with one pair adjustment lookup of one subtable, the last thing in
// the table.
std::vector<uint8_t> Gpos(const std::vector<uint8_t>& subtable) {
  std::vector<uint8_t> gpos = Words({1, 0, 0, 0, 10, 1, 4});  // header; lookup list: one lookup at +4
  Append(gpos, Words({2, 0, 1, 8}));                          // type 2, one subtable at +8
  Append(gpos, subtable);
  return gpos;
}

// Pair adjustment by glyph pairs (x advance only) covering glyph 0, its one
// pair set last: pairs records held, the count claiming claimed.
std::vector<uint8_t> PairSet(uint32_t held, uint32_t claimed) {
  std::vector<uint8_t> s = Words({1, 12, 4, 0, 1, 18});  // format 1, coverage at +12, one set at +18
  Append(s, Words({1, 1, 0}));                            // coverage: glyph 0
  Append(s, Words({claimed}));
  Append(s, Repeat(Words({0, 0xFFC0}), held));
  return s;
}

// Pair adjustment by classes, covering glyph 0, its second class definition
// (classDef) last.
std::vector<uint8_t> ClassPairs(const std::vector<uint8_t>& classDef) {
  std::vector<uint8_t> s = Words({2, 18, 4, 0, 24, 28, 1, 1, 0});  // header, one class record
  Append(s, Words({1, 1, 0}));                                     // coverage at +18: glyph 0
  Append(s, Words({2, 0}));                                        // first definition at +24: no ranges
  Append(s, classDef);                                             // second at +28
  return s;
}

// A collection whose one face's table directory comes last in the file,
// holding its records and claiming extra more.
std::vector<uint8_t> DirectoryLast(uint32_t extra) {
  const std::vector<uint8_t> single = JoinFont(Least());
  const uint32_t tables = Get16(single, 4);
  const uint32_t directory = 12 + 16 * tables;  // where the single font's tables start
  std::vector<uint8_t> file = {'t', 't', 'c', 'f'};
  Append(file, Words({1, 0, 0, 1, 0, 0}));  // version 1.0, one face, its directory (set below)
  const uint32_t shift = static_cast<uint32_t>(file.size()) - directory;
  file.insert(file.end(), single.begin() + directory, single.end());
  Put32(file, 12, static_cast<uint32_t>(file.size()));
  std::vector<uint8_t> records(single.begin(), single.begin() + directory);
  Put16(records, 4, tables + extra);
  for (uint32_t i = 0; i < tables; ++i) {
    const size_t offset = 12 + 16 * i + 8;
    Put32(records, offset, detail::Get32(records, offset) + shift);
  }
  Append(file, records);
  return file;
}

// A glyph of one contour of one point whose x is one byte, and whose y is
// nothing (0) or one byte more (1), in 16 bytes: its coordinates end the
// glyph, and glyf.
std::vector<uint8_t> OnePointGlyph(uint32_t extra) {
  SfntFont font = Least();
  std::vector<uint8_t> glyph = Words({1, 0, 0, 10, 0, 0, 0});  // one contour, box 0 0 10 0, end point 0, no instructions
  glyph.push_back(extra ? 0x37 : 0x33);  // on the curve, x short and positive; y short (1) or the same (0)
  glyph.push_back(10);
  *font.Find("glyf") = glyph;
  *font.Find("loca") = Words({0, 8});
  return JoinFont(font);
}

struct CountedArray {
  const char* name;
  std::function<std::vector<uint8_t>(uint32_t extra)> make;
};

std::vector<CountedArray> Arrays() {
  return {
      {"table directory records", DirectoryLast},
      {"long horizontal metrics",
       [](uint32_t extra) {
         SfntFont font = EmptyGlyphs(3, 4);
         Put16(*font.Find("hhea"), 34, 2 + extra);
         font.Find("hmtx")->resize(4 * 2 + 2 * 1);
         return JoinFont(font);
       }},
      {"glyph locations", [](uint32_t extra) { return JoinFont(EmptyGlyphs(3 + extra, 4)); }},
      {"glyph coordinates", OnePointGlyph},
      {"kern pairs",
       [](uint32_t extra) {
         std::vector<uint8_t> kern = Words({0, 1, 0, 18 + 2 * 6, 1, 2 + extra, 0, 0, 0});
         Append(kern, Repeat(Words({0, 0, 0xFFC0}), 2));
         return With("kern", kern);
       }},
      {"character map bytes (format 0)",
       [](uint32_t extra) {
         std::vector<uint8_t> map = Words({0, 262 + extra, 0});
         map.resize(262, 0);
         return With("cmap", Cmap(map));
       }},
      {"character map segments (format 4)",
       [](uint32_t extra) {
         // One segment giving "A" glyph 0; read as two, the first would be
         // empty and the second give 0 as well.
         return With("cmap", Cmap(Words({4, 24, 0, 2 * (1 + extra), 2, 0, 0, 'A', 0, 'A', 0xFFBF, 0})));
       }},
      {"character map glyph array (format 4)",
       [](uint32_t extra) {
         // One segment from "A" whose glyphs follow it.
         std::vector<uint8_t> map = Words({4, 28, 0, 2, 2, 0, 0, 'A' + 1 + extra, 0, 'A', 0, 2});
         Append(map, Words({0, 0}));
         return With("cmap", Cmap(map));
       }},
      {"character map glyph array (format 6)",
       [](uint32_t extra) { return With("cmap", Cmap(Words({6, 14, 0, 'A', 2 + extra, 0, 0}))); }},
      {"character map groups (format 12)",
       [](uint32_t extra) {
         std::vector<uint8_t> map = Words({12, 0, 0, 40, 0, 0, 0, 2 + extra});
         Append(map, Repeat(Words({0, 'A', 0, 'A', 0, 0}), 2));
         return With("cmap", Cmap(map));
       }},
      {"GPOS lookups",
       [](uint32_t extra) {
         // Three lookups, all found at the list itself, whose count reads
         // as their type (not pair adjustment: nothing more is read).
         std::vector<uint8_t> gpos = Words({1, 0, 0, 0, 10});
         Append(gpos, Words({3 + extra, 0, 0, 0}));
         return With("GPOS", gpos);
       }},
      {"GPOS lookup subtables",
       [](uint32_t extra) {
         // A pair adjustment lookup whose two subtables are the lookup
         // itself: format 2, its coverage at +0, which covers nothing.
         std::vector<uint8_t> gpos = Words({1, 0, 0, 0, 10, 1, 4});
         Append(gpos, Words({2, 0, 2 + extra, 0, 0}));
         return With("GPOS", gpos);
       }},
      {"coverage glyphs (format 1)",
       [](uint32_t extra) {
         std::vector<uint8_t> s = Words({1, 8, 0, 0});  // values other than x advances: only the coverage is read
         Append(s, Words({1, 2 + extra, 0, 0}));
         return With("GPOS", Gpos(s));
       }},
      {"coverage ranges (format 2)",
       [](uint32_t extra) {
         std::vector<uint8_t> s = Words({1, 8, 0, 0});
         Append(s, Words({2, 2 + extra}));
         Append(s, Repeat(Words({0, 0, 0}), 2));
         return With("GPOS", Gpos(s));
       }},
      {"pair value records", [](uint32_t extra) { return With("GPOS", Gpos(PairSet(2, 2 + extra))); }},
      {"class definition glyphs (format 1)",
       [](uint32_t extra) {
         std::vector<uint8_t> classDef = Words({1, 0, 2 + extra, 0, 0});
         return With("GPOS", Gpos(ClassPairs(classDef)));
       }},
      {"class definition ranges (format 2)",
       [](uint32_t extra) {
         std::vector<uint8_t> classDef = Words({2, 2 + extra});
         Append(classDef, Repeat(Words({0, 0, 0}), 2));
         return With("GPOS", Gpos(ClassPairs(classDef)));
       }},
      {"class records",
       [](uint32_t extra) {
         // Class pairs whose parts lie in its own header: both definitions
         // at +4 (a format that gives no class), the coverage at +14 (the
         // second class count, 1, as its format: one glyph, counted by the
         // first record and named by the second). Two records for the
         // first classes, the count claiming 2 + extra.
         return With("GPOS", Gpos(Words({2, 14, 4, 0, 4, 4, 2 + extra, 1, 1, 0})));
       }},
  };
}

TEST(TrueTypeCounts, EveryCountedArrayClaimingOneMoreThanItHoldsIsRefused) {
  for (const CountedArray& a : Arrays()) {
    SCOPED_TRACE(a.name);
    EXPECT_TRUE(InBounds(a.make(0))) << "the array as it is";
    EXPECT_FALSE(InBounds(a.make(1))) << "one element more";
  }
}

} // namespace
} // namespace plugkit::canvas::test
