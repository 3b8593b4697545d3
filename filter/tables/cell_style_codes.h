// Code maps from the alignment, orientation, fill-pattern and border-line
// codes of XF records (and of BIFF2 cell attribute bytes) to host codes.
//
// Every field comes from the file, so every lookup is bounded: a code
// beyond its table gives a fixed fallback instead of reading past the table.
#pragma once

#include <array>
#include <cstdint>

namespace xl {

// Horizontal alignment: 0 general, 1 left, 2 centred, 3 right, 4 fill,
// 5 justified, 6 centred across the selection. The host code is OR-ed with
// a vertical code into the cell-align argument.
inline constexpr std::array<uint32_t, 7> Xl5Aligns{5, 1, 3, 2, 11, 4, 9};

// Vertical alignment: 0 top, 1 centred, 2 bottom, 3 justified.
inline constexpr std::array<uint32_t, 4> Xl5VAligns{0x10000, 0x30000, 0x20000, 0x40000};
inline constexpr uint32_t kVAlignBottom = 0x20000;
inline constexpr uint32_t kVAlignJustified = 0x40000;

// Text orientation (BIFF4, BIFF5): 0 horizontal, 1 letters stacked top to
// bottom, 2 rotated 90 degrees counter-clockwise, 3 rotated 90 degrees
// clockwise.
inline constexpr std::array<uint32_t, 4> Xl5Orients{0, 4, 1, 3};

// A host fill: kind 13 is a shade with a percentage, kinds 1 to 10 are
// hatchings used with percentage 0.
struct FillKind {
  uint32_t kind;
  uint32_t percent;
};

// Indexed by the fill pattern minus 1. BIFF3 and BIFF4 know 19 patterns,
// BIFF5 to BIFF8 the first 18.
inline constexpr std::array<FillKind, 19> XlPatterns{{
    {13, 100}, {13, 50}, {13, 80}, {13, 40}, {7, 0}, {8, 0}, {9, 0},   {10, 0},  {13, 60}, {13, 70},
    {1, 0},    {2, 0},   {3, 0},   {4, 0},   {5, 0}, {6, 0}, {13, 20}, {13, 10}, {13, 0},
}};
inline constexpr uint32_t kXlPatternCount = 19;   // BIFF3, BIFF4
inline constexpr uint32_t kXl5PatternCount = 18;  // BIFF5 to BIFF8

// Border line styles 0 to 7: none, thin, medium, dashed, dotted, thick,
// double, hair. Host style 1 draws no line, 0 a plain line, 8 a heavy line,
// 128 a broken line, 2 a double line and 32 a hairline.
inline constexpr std::array<uint32_t, 8> Xl5Borders{1, 0, 8, 128, 128, 8, 2, 32};
inline constexpr std::array<uint32_t, 8> Xl5BorderWidths{10, 10, 30, 30, 30, 60, 60, 30};
inline constexpr uint32_t kBorderNone = 1;
inline constexpr uint32_t kBorderPlain = 0;

// BIFF8 line styles 8 to 13 have no host style of their own; each takes the
// nearest broken line (host style 128):
//   8 medium dashed        -> 128, width 30
//   9 dash-dot             -> 128, width 10
//  10 medium dash-dot      -> 128, width 30
//  11 dash-dot-dot         -> 128, width 10
//  12 medium dash-dot-dot  -> 128, width 30
//  13 slanted dash-dot     -> 128, width 30
// Styles 14 and 15 are not defined and draw no line.
inline constexpr std::array<uint32_t, 14> Xl8Borders{1,  0,   8,   128, 128, 8,   2,
                                                     32, 128, 128, 128, 128, 128, 128};
inline constexpr std::array<uint32_t, 14> Xl8BorderWidths{10, 10, 30, 30, 30, 60, 60,
                                                          30, 30, 10, 30, 10, 30, 30};

// Horizontal alignment 7 ("distributed") is sent as justified.
constexpr uint32_t HorizontalAlignCode(uint32_t align) {
  return align < Xl5Aligns.size() ? Xl5Aligns[align] : 4;
}

// Vertical alignment 4 ("distributed") is sent as justified; 5 to 7 and
// anything larger as bottom, the default.
constexpr uint32_t VerticalAlignCode(uint32_t align) {
  if (align < Xl5VAligns.size()) return Xl5VAligns[align];
  return align == 4 ? kVAlignJustified : kVAlignBottom;
}

// An orientation beyond the map is horizontal.
constexpr uint32_t OrientationCode(uint32_t orientation) {
  return orientation < Xl5Orients.size() ? Xl5Orients[orientation] : 0;
}

// The host fill of pattern `pattern` when it is 1 to `count` (one of the
// pattern counts above); false for 0 and for patterns beyond the map, which
// send no fill at all.
constexpr bool FillPatternCode(uint32_t pattern, uint32_t count, FillKind* out) {
  if (pattern == 0 || pattern > count || pattern > XlPatterns.size()) return false;
  *out = XlPatterns[pattern - 1];
  return true;
}

// Host style and width of a BIFF2 to BIFF5 line style (3-bit fields).
constexpr uint32_t BorderStyleCode(uint32_t style) {
  return style < Xl5Borders.size() ? Xl5Borders[style] : kBorderNone;
}
constexpr uint32_t BorderWidthCode(uint32_t style) {
  return style < Xl5BorderWidths.size() ? Xl5BorderWidths[style] : Xl5BorderWidths[0];
}

// Host style and width of a BIFF8 line style (4-bit fields).
constexpr uint32_t Border8StyleCode(uint32_t style) {
  return style < Xl8Borders.size() ? Xl8Borders[style] : kBorderNone;
}
constexpr uint32_t Border8WidthCode(uint32_t style) {
  return style < Xl8BorderWidths.size() ? Xl8BorderWidths[style] : Xl8BorderWidths[0];
}

// BIFF2 text colours by the font's colour index; the words carry red in the
// low byte and nothing in the top byte. Other indexes send no text colour.
struct TextColorCode {
  uint16_t index;
  uint32_t color;
};
inline constexpr std::array<TextColorCode, 8> Xl2TextColors{{
    {1, 0xFFFFFF},
    {2, 0x0000FF},
    {3, 0x00FF00},
    {4, 0xFF0000},
    {5, 0x00FFFF},
    {6, 0xFF00FF},
    {7, 0xFFFF00},
    {63, 0x000000},
}};

// The BIFF2 text colour of font colour index `index`; false when the index
// has none.
constexpr bool Biff2TextColor(uint32_t index, uint32_t* color) {
  for (const TextColorCode& code : Xl2TextColors) {
    if (code.index == index) {
      *color = code.color;
      return true;
    }
  }
  return false;
}

}  // namespace xl
