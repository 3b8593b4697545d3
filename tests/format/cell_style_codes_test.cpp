// The bounded code-map lookups: every code a field can hold, including the
// ones beyond a map, gives a defined host code, and BIFF8 rotations become
// orientations.
#include "filter/tables/cell_style_codes.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "filter/format/xf_style_values.h"

namespace {

// One row of a lookup table test: the code from the file, the host code it must give, and a label
// printed when the two differ.
struct CodeCase {
  const char* what;
  uint32_t code;
  uint32_t host;
};

TEST(CellStyleCodesTest, AlignmentsAndOrientationsBeyondTheirMaps) {
  // Codes above 6 all fall to 4, so 7 and 200 must give the same answer.
  const CodeCase horizontal[] = {{"general", 0, 5},
                                 {"centred across", 6, 9},
                                 {"distributed: justified", 7, 4},
                                 {"any larger", 200, 4}};
  for (const CodeCase& c : horizontal) EXPECT_EQ(xl::HorizontalAlignCode(c.code), c.host) << c.what;

  // Vertical codes sit in the upper 16 bits so that they combine with a horizontal code in one
  // word: top 0x10000 with centred 3 makes 0x10003.
  const CodeCase vertical[] = {
      {"top", 0, 0x10000},       {"justified", 3, 0x40000}, {"distributed: justified", 4, 0x40000},
      {"5: bottom", 5, 0x20000}, {"7: bottom", 7, 0x20000}, {"any larger", 1000, 0x20000}};
  for (const CodeCase& c : vertical) EXPECT_EQ(xl::VerticalAlignCode(c.code), c.host) << c.what;

  // 0xFFFFFFFF would pass an upper bound check done on signed numbers, as it becomes -1 there.
  const CodeCase orientation[] = {
      {"clockwise", 3, 3}, {"beyond", 4, 0}, {"far beyond", 0xFFFFFFFF, 0}};
  for (const CodeCase& c : orientation) EXPECT_EQ(xl::OrientationCode(c.code), c.host) << c.what;
}

TEST(CellStyleCodesTest, FillPatternsOnlyInsideTheVersionsMap) {
  struct FillCase {
    uint32_t pattern;
    uint32_t count;
    bool sent;
    xl::FillKind kind;
  };
  // The count is an exclusive bound: 18 is found in the BIFF5 map and 19 is not, while the longer
  // map takes 19 and stops at 20. Pattern 0 is inside both and still sends no fill.
  const FillCase cases[] = {
      {0, xl::kXlPatternCount, false, {}},
      {1, xl::kXl5PatternCount, true, {13, 100}},
      {18, xl::kXl5PatternCount, true, {13, 10}},
      {19, xl::kXl5PatternCount, false, {}},
      {19, xl::kXlPatternCount, true, {13, 0}},
      {20, xl::kXlPatternCount, false, {}},
      {40, xl::kXl5PatternCount, false, {}},
      {63, xl::kXlPatternCount, false, {}},
      // A count larger than the table never lets a lookup past it.
      {25, 25, false, {}},
  };
  for (const FillCase& c : cases) {
    // 77 is no expected kind or percentage, so finding it afterwards proves that a refused pattern
    // left the output alone.
    xl::FillKind kind{77, 77};
    EXPECT_EQ(xl::FillPatternCode(c.pattern, c.count, &kind), c.sent)
        << c.pattern << " of " << c.count;
    if (c.sent) {
      EXPECT_EQ(kind.kind, c.kind.kind) << c.pattern;
      EXPECT_EQ(kind.percent, c.kind.percent) << c.pattern;
    } else {
      EXPECT_EQ(kind.kind, 77u) << "nothing written for " << c.pattern;
    }
  }
}

// Line styles 8 to 13 (BIFF8 only) take the broken line, at the medium
// width for the medium and slanted ones; 14 and 15 are no line. The 3-bit
// lookup of the earlier versions never reads past its 8 entries.
TEST(CellStyleCodesTest, BorderStylesOfBothWidths) {
  struct BorderCase {
    uint32_t line;
    uint32_t style8, width8;
  };
  const BorderCase cases[] = {{0, 1, 10},    {1, 0, 10},    {2, 8, 30},    {5, 8, 60},
                              {6, 2, 60},    {7, 32, 30},   {8, 128, 30},  {9, 128, 10},
                              {10, 128, 30}, {11, 128, 10}, {12, 128, 30}, {13, 128, 30},
                              {14, 1, 10},   {15, 1, 10}};
  for (const BorderCase& c : cases) {
    EXPECT_EQ(xl::Border8StyleCode(c.line), c.style8) << c.line;
    EXPECT_EQ(xl::Border8WidthCode(c.line), c.width8) << c.line;
    // Masking to three bits instead of checking the bound would turn 9 into 1 and answer style 0
    // rather than 1.
    if (c.line < 8) {
      EXPECT_EQ(xl::BorderStyleCode(c.line), c.style8) << "both maps agree on " << c.line;
      EXPECT_EQ(xl::BorderWidthCode(c.line), c.width8) << c.line;
    } else {
      EXPECT_EQ(xl::BorderStyleCode(c.line), 1u) << "the 3-bit map has no " << c.line;
    }
  }
}

TEST(CellStyleCodesTest, RotationsToOrientations) {
  // The rows stand on both sides of each switch. Values from 91 count clockwise from 90, so 135 is
  // 45 degrees and still level, while 136 is 46 and gives 3.
  const CodeCase cases[] = {{"level", 0, 0}, {"45", 45, 0},   {"46", 46, 1},      {"90", 90, 1},
                            {"91", 91, 0},   {"135", 135, 0}, {"136", 136, 3},    {"180", 180, 3},
                            {"181", 181, 0}, {"254", 254, 0}, {"stacked", 255, 4}};
  for (const CodeCase& c : cases) EXPECT_EQ(xl::RotationCode(c.code), c.host) << c.what;
}

TEST(CellStyleCodesTest, Biff2TextColoursOnlyForListedIndexes) {
  struct ColorCase {
    uint32_t index;
    bool sent;
    uint32_t color;
  };
  // Index 63 is listed with colour 0 and 62 is not listed, so only the return value tells black
  // from no colour.
  const ColorCase cases[] = {{0, false, 0},       {1, true, 0xFFFFFF}, {2, true, 0x0000FF},
                             {4, true, 0xFF0000}, {7, true, 0xFFFF00}, {8, false, 0},
                             {62, false, 0},      {63, true, 0},       {0x7FFF, false, 0}};
  for (const ColorCase& c : cases) {
    uint32_t color = 0xDEAD;
    EXPECT_EQ(xl::Biff2TextColor(c.index, &color), c.sent) << c.index;
    EXPECT_EQ(color, c.sent ? c.color : 0xDEADu) << c.index;
  }
}

}  // namespace
