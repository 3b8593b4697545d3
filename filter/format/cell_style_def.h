// The records a cell or font style hands to the host by address, in host
// byte order: the style descriptor of SoOpenTag and the four pens of
// SoSetCellBorders.
#pragma once

#include <cstdint>

namespace xl {

// The descriptor of a style tag (class kCellStyleTagClass).
struct CellStyleDef {
  uint32_t size;             // 28
  uint32_t style_id;         // the style's tagged identifier
  uint32_t one;              // 1
  uint32_t zero;             // 0
  uint32_t name_handle;      // registered name, 0xFFFFFFFF when the style has none
  uint32_t parent_style_id;  // tagged identifier of the parent, 0xFFFFFFFF when none
  uint32_t reserved;         // 0
};
static_assert(sizeof(CellStyleDef) == 28);

inline constexpr uint32_t kNoHandle = 0xFFFFFFFFu;

}  // namespace xl

// One side of a cell's frame.
struct FramePen {
  uint32_t width;  // host width (5 for BIFF2 cells, else from the border map)
  uint32_t color;  // colour word
  uint32_t style;  // host line style (1 = no line)
  uint32_t zero1;
  uint32_t zero2;
};

// The four sides, in the order the host reads them.
struct CellBorders {
  FramePen top;
  FramePen left;
  FramePen bottom;
  FramePen right;
};
static_assert(sizeof(FramePen) == 20);
static_assert(sizeof(CellBorders) == 80);
