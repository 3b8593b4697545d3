// The two built-in 64-colour palettes.
//
// Cell and font colours in BIFF files are palette indexes. A file without a
// PALETTE record uses a built-in palette: chart files the chart palette,
// worksheets and workbooks the workbook palette. The host is always announced
// the chart palette, and the eight fixed colours at the head of a table built
// from a PALETTE record come from it too.
#pragma once

#include <array>
#include <cstdint>

namespace xl {

struct Rgb {
  uint8_t red, green, blue;
};

inline constexpr int kBuiltInPaletteSize = 64;
using BuiltInPalette = std::array<Rgb, kBuiltInPaletteSize>;

inline constexpr Rgb Hex(uint32_t rrggbb) {
  return Rgb{static_cast<uint8_t>(rrggbb >> 16), static_cast<uint8_t>(rrggbb >> 8),
             static_cast<uint8_t>(rrggbb)};
}

// clang-format off
inline constexpr BuiltInPalette ChartFilePalette{{
  /*  0 */ Hex(0x000000), Hex(0xFFFFFF), Hex(0xFF0000), Hex(0x00FF00), Hex(0x0000FF), Hex(0xFFFF00), Hex(0xFF00FF), Hex(0x00FFFF),
  /*  8 */ Hex(0x000000), Hex(0xFFFFFF), Hex(0xFF0000), Hex(0x00FF00), Hex(0x0000FF), Hex(0xFFFF00), Hex(0xFF00FF), Hex(0x00FFFF),
  /* 16 */ Hex(0x800000), Hex(0x008000), Hex(0x000080), Hex(0x808000), Hex(0x800080), Hex(0x008080), Hex(0xC0C0C0), Hex(0x808080),
  /* 24 */ Hex(0x8787FF), Hex(0x872C56), Hex(0xFFFFC0), Hex(0x87FFFF), Hex(0x560087), Hex(0xFF8787), Hex(0x0087C0), Hex(0xC0C0FF),
  /* 32 */ Hex(0x000080), Hex(0xFF00FF), Hex(0xFFFF00), Hex(0x00FFFF), Hex(0x800080), Hex(0x800000), Hex(0x008080), Hex(0x0000FF),
  /* 40 */ Hex(0x00C0FF), Hex(0x56FFFF), Hex(0xC0FFC0), Hex(0xFFFF87), Hex(0xC0C0FF), Hex(0xC087C0), Hex(0xC087FF), Hex(0xE5E5E5),
  /* 48 */ Hex(0x2C56FF), Hex(0x2CC0C0), Hex(0x2C872C), Hex(0x87872C), Hex(0xFF9C00), Hex(0xFF6300), Hex(0x565687), Hex(0x929292),
  /* 56 */ Hex(0x2C2CC0), Hex(0x2C5656), Hex(0x002C00), Hex(0x2C2C00), Hex(0x9C3100), Hex(0x872C56), Hex(0x2C2C87), Hex(0x444444),
}};

// Entry 56 is 003396 (not 003366) as the workbook palette has always had it.
inline constexpr BuiltInPalette WorkbookDefaultPalette{{
  /*  0 */ Hex(0x000000), Hex(0xFFFFFF), Hex(0xFF0000), Hex(0x00FF00), Hex(0x0000FF), Hex(0xFFFF00), Hex(0xFF00FF), Hex(0x00FFFF),
  /*  8 */ Hex(0x000000), Hex(0xFFFFFF), Hex(0xFF0000), Hex(0x00FF00), Hex(0x0000FF), Hex(0xFFFF00), Hex(0xFF00FF), Hex(0x00FFFF),
  /* 16 */ Hex(0x800000), Hex(0x008000), Hex(0x000080), Hex(0x808000), Hex(0x800080), Hex(0x008080), Hex(0xC0C0C0), Hex(0x808080),
  /* 24 */ Hex(0x9999FF), Hex(0x993366), Hex(0xFFFFCC), Hex(0xCCFFFF), Hex(0x660066), Hex(0xFF8080), Hex(0x0066CC), Hex(0xCCCCFF),
  /* 32 */ Hex(0x000080), Hex(0xFF00FF), Hex(0xFFFF00), Hex(0x00FFFF), Hex(0x800080), Hex(0x800000), Hex(0x008080), Hex(0x0000FF),
  /* 40 */ Hex(0x00CCFF), Hex(0xCCFFFF), Hex(0xCCFFCC), Hex(0xFFFF99), Hex(0x99CCFF), Hex(0xFF99CC), Hex(0xCC99FF), Hex(0xFFCC99),
  /* 48 */ Hex(0x3366FF), Hex(0x33CCCC), Hex(0x99CC00), Hex(0xFFCC00), Hex(0xFF9900), Hex(0xFF6600), Hex(0x666699), Hex(0x969696),
  /* 56 */ Hex(0x003396), Hex(0x339966), Hex(0x003300), Hex(0x333300), Hex(0x993300), Hex(0x993366), Hex(0x333399), Hex(0x333333),
}};
// clang-format on

// The colour word of an RGB colour: 0x02BBGGRR.
inline constexpr uint32_t kColorWordFlag = 0x02000000;
inline constexpr uint32_t ColorWord(Rgb c) {
  return kColorWordFlag | uint32_t{c.blue} << 16 | uint32_t{c.green} << 8 | c.red;
}

inline constexpr uint32_t kBlack = 0x02000000;
inline constexpr uint32_t kWhite = 0x02FFFFFF;

static_assert(ColorWord(WorkbookDefaultPalette[24]) == 0x02FF9999);
static_assert(ColorWord(ChartFilePalette[24]) == 0x02FF8787);

}  // namespace xl
