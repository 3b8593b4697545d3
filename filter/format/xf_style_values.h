// What the fields of one XF record become for the host: the values of the
// cell style's calls, by the rules of the record's version.
//
//   protection    2 when locked, OR 1 when hidden
//   alignment     horizontal code OR vertical code; BIFF2 and BIFF3 have no
//                 vertical field and take bottom
//   word wrap     BIFF3 and later: the wrap bit; BIFF5 and later also on for
//                 vertical alignment 3 (justified)
//   orientation   BIFF4, BIFF5: the orientation map; BIFF8: by rotation
//                 (0-45 horizontal, 46-90 counter-clockwise, 91-135
//                 horizontal, 136-180 clockwise, 181-254 horizontal,
//                 255 stacked)
//   fill          a pattern in the version's map; BIFF2: a 20% shade when
//                 the shaded bit is set, without colours
//   borders       top, left, bottom, right; BIFF2 pens keep width 5 and the
//                 colour 0x02000000 and only take a style
//   parent        BIFF2 none; BIFF3 none for a style XF, parent 0xFFF or a
//                 parent equal to the XF itself; BIFF4 and BIFF8 none for a
//                 style XF or parent 0xFFF; BIFF5/BIFF7 none for parent 0xFFF
//                 or 0 (its style flag is not looked at)
//
// Colour indexes of fills and borders select a palette entry, an index at
// or beyond the palette reduced modulo its size. BIFF3 border colours: an
// index of 16 or less that lies in the palette is its entry, any index
// above 16 gives the colour word 0, and an index of 16 or less beyond a
// smaller palette follows the modulo rule.
#pragma once

#include <cstdint>

#include "filter/format/cell_style_def.h"
#include "filter/format/xf_layouts.h"
#include "filter/tables/cell_style_codes.h"

struct XlProc;

namespace xl {

struct XfStyleValues {
  uint32_t protection;
  uint32_t alignment;
  bool has_wrap;
  uint32_t wrap;
  bool has_orientation;
  uint32_t orientation;
  bool has_fill;
  FillKind fill;
  bool has_fill_colors;
  uint32_t fill_fore;
  uint32_t fill_back;
  CellBorders borders;
  uint32_t parent_style_id;  // kNoHandle when the XF has no parent
};

// The pens every XF starts from: width 5, colour 0x02000000, style 0.
CellBorders BorderTemplate();

// The values of XF `x`, read with `layout`. Colours come from the section's
// palette.
XfStyleValues XfStyleValuesOf(const XfFields& f, XfLayout layout, uint32_t x, const XlProc* proc);

// The colour word of a fill or border colour index: the palette entry, the
// index reduced modulo the palette's size when it lies beyond it.
uint32_t XfPaletteColor(uint32_t index, const XlProc* proc);

// The colour word of a BIFF3 border colour index.
uint32_t Biff3BorderColor(uint32_t index, const XlProc* proc);

// The orientation code of a BIFF8 rotation.
constexpr uint32_t RotationCode(uint32_t rotation) {
  if (rotation == 255) return 4;
  if (rotation >= 46 && rotation <= 90) return 1;
  if (rotation >= 136 && rotation <= 180) return 3;
  return 0;
}

}  // namespace xl
