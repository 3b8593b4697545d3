// The border pens of BIFF2 to BIFF5 drawing objects: the OBJ record's line
// style and line weight bytes as the host's line kind and pen width.
#pragma once

#include <array>
#include <cstdint>

namespace xl {

// Line style 0 to 8: solid, dash, dot, dash-dot, dash-dot-dot, none, and
// three dark, medium and light grey solids (6 to 8, drawn as solid lines in
// a darkened colour). Any other style counts as none.
inline constexpr std::array<uint32_t, 9> Xl5LineType = {0, 128, 32, 256, 512, 1, 8, 8, 8};
inline constexpr uint8_t kXl5LineNone = 5;

// Line weight 0 to 8 as the pen's width; a weight past the table gives 0.
inline constexpr std::array<uint32_t, 9> Xl5LineWidths = {10, 30, 30, 30, 30, 0, 60, 60, 60};

// The grey styles 6, 7 and 8 scale each of red, green and blue by
// numerator / 4: 3/4, 1/2, 1/4.
inline constexpr uint8_t kXl5FirstGreyStyle = 6;
inline constexpr std::array<uint32_t, 3> Xl5GreyNumerator = {3, 2, 1};

}  // namespace xl
