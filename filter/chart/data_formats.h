// How a series, a data point or a pie slice is drawn: a DATAFORMAT record
// and its block, turned into chart attributes of the object opened last.
//
// Block records, little-endian:
//   LINEFORMAT 0x1007    u32 colour, u16 pattern (0 solid, 1 dash, 2 dot,
//                        3 dash-dot, 4 dash-dot-dot, 5 none, 6-8 greys),
//                        u16 weight (0xFFFF hairline, 0 narrow, 1 medium,
//                        2 wide), u16 flags
//   MARKERFORMAT 0x1009  u32 foreground, u32 background, u16 kind, u16 flags
//                        (0x10 no interior, 0x20 no border); BIFF8 adds
//                        u16 x 2 colour indexes and u32 size
//   AREAFORMAT 0x100A    u32 foreground, u32 background, u16 pattern, u16
//                        flags (0x1 automatic)
//   PIEFORMAT 0x100B     u16 explosion per cent
//   ATTACHEDLABEL 0x100C u16 flags (0x1 value, 0x2 percentage, 0x4 label
//                        and percentage, 0x10 label)
//   PICF 0x103C          u16 picture type, u16 format (2 metafile, 9
//                        bitmap): a picture fill whose picture is the
//                        IMDATA (0x007F) after it
// A format the file leaves automatic takes the series' colour from the
// chart palette (chart_colors.h). Where the format gives no line or fill,
// a whole default format goes out.
#pragma once

#include <cstdint>

#include "filter/frame/base/record_cursor.h"

namespace xl {

// The DATAFORMAT at `format` (its fields read or not) and its block, for
// the series being read. `auto_format` 1: the format is a chart group's
// default, whose colours give way to the series' automatic ones.
// `point_count` goes to the label styles. Returns kChartReadOn, or
// kChartReadAborted when a picture fill has no picture data (SoAbort(2)
// was sent). Leaves the reader after the block (after the DATAFORMAT when
// no block follows).
int32_t DoDataFormat(uint16_t auto_format, bool excel4_colors, uint32_t point_count,
                     RecCursor* format, XlProc* proc);

// A whole default format for the series, then the group's default marker
// and data labels.
void DoDefaultDataFormat(uint16_t auto_format, bool excel4_colors, uint32_t point_count,
                         XlProc* proc);

// The DATAFORMAT at `format` for pie slice `slice`: the slice's pen 0x101
// and fill 0x102. Leaves the reader after the block.
void DoPieDataFormat(RecCursor* format, uint32_t slice, XlProc* proc);

// A slice format read once and sent for any number of slices (the
// series-wide format of a pie serves every slice without one of its own):
// the pens and fills of its block in order, an automatic fill taking each
// slice's colour when sent.
struct SliceFormatEvent {
  bool fill;       // 0x102, else a pen 0x101
  bool automatic;  // a fill whose colour is the slice's automatic one
  uint32_t words[4];
};
struct SliceFormat {
  bool fill_seen;
  uint32_t count;
  SliceFormatEvent* events;  // heap, FreeSliceFormat
};
void ReadSliceFormat(RecCursor* format, SliceFormat* out, XlProc* proc);
void PutSliceFormat(const SliceFormat& format, uint32_t slice, XlProc* proc);
void FreeSliceFormat(SliceFormat* format);

// The format of a slice whose DATAFORMAT gives no fill.
void PutDefaultSliceFormat(uint32_t slice, XlProc* proc);

}  // namespace xl
