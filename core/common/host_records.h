// Records the filter hands to output routines by address, in host byte
// order. Each is valid only for the duration of the call.
#pragma once

#include <cstdint>

// SoEmitPaddingCell: one empty cell that pads the rest of a row at the end
// of a section.
struct PadCellRecord {
  uint32_t size;       // 40
  uint32_t cell_kind;  // 9: an empty cell
};

// SoSetMargin and chart scale values: a number, either an IEEE double with
// its 8 bytes in the file's (little-endian) order or a 32-bit integer.
struct NumberValue {
  uint8_t value[8];
  uint32_t zero;
  uint32_t kind;  // 4 file-order double, 13 32-bit integer
};
inline constexpr uint32_t kNumberValueDouble = 4;
inline constexpr uint32_t kNumberValueInteger = 13;

// SoAddPattern: an 8 x 8 one-bit fill pattern; row i holds byte i of the
// pattern in its high byte.
struct PatternBitmap {
  uint32_t zero;    // 0
  uint32_t width;   // 8
  uint32_t height;  // 8
  uint32_t planes;  // 2
  uint32_t a;       // 1
  uint32_t b;       // 1
  uint16_t rows[8];
};

static_assert(sizeof(PadCellRecord) == 8);
static_assert(sizeof(NumberValue) == 16);
static_assert(sizeof(PatternBitmap) == 40);

// SoOpenTag of a hyperlinked cell (class 0x8003000C): the link the cell
// carries, as the hyperlink reader filled it.
struct HyperlinkInfo {
  uint32_t reserved;     // 0
  uint32_t block;        // attribute-block id of the link; 0 when none was opened
  uint32_t description;  // string handle of the description; 0xFFFFFFFF when none
};
static_assert(sizeof(HyperlinkInfo) == 12);

// SoMergedRange: one merged range of the sheet.
struct MergedRange {
  uint32_t size;  // 20
  uint32_t first_row;
  uint32_t last_row;
  uint32_t first_column;
  uint32_t last_column;
};
static_assert(sizeof(MergedRange) == 20);

// SoOpenTag of a cell or font style (class 0xA008001C): the style's
// descriptor.
struct CellStyleDef {
  uint32_t size;             // 28
  uint32_t style_id;         // the style's tagged identifier
  uint32_t one;              // 1
  uint32_t zero;             // 0
  uint32_t name_handle;      // registered name, 0xFFFFFFFF when the style has none
  uint32_t parent_style_id;  // tagged identifier of the parent, 0xFFFFFFFF when none
  uint32_t reserved;         // 0
};

// SoSetCellBorders: one side of a cell's frame, and the four sides in the
// order the host reads them.
struct FramePen {
  uint32_t width;  // host width
  uint32_t color;  // colour word
  uint32_t style;  // host line style (1 = no line)
  uint32_t zero1;
  uint32_t zero2;
};

struct CellBorders {
  FramePen top;
  FramePen left;
  FramePen bottom;
  FramePen right;
};

static_assert(sizeof(CellStyleDef) == 28);
static_assert(sizeof(FramePen) == 20);
static_assert(sizeof(CellBorders) == 80);

// Cell references, page breaks and print ranges.

// SoCellReference: one worksheet cell a chart's link formula names. `sheet`
// is the section number of the referenced sheet: the 0-based place of its
// section in the order the sections are announced.
struct ChartCellRef {
  uint32_t sheet;
  uint32_t column;  // 0-based
  uint32_t row;     // 0-based
};
static_assert(sizeof(ChartCellRef) == 12);

// SoPageBreak: one manual page break of the sheet.
struct PageBreakInfo {
  uint32_t size;      // 20
  uint32_t kind;      // 2 horizontal (between rows), 1 vertical (between columns)
  uint32_t position;  // the last row (column) before the break; 0xFFFFFFFF before row 0
  uint32_t first;     // first column (row) the break spans
  uint32_t last;      // last column (row) the break spans
};
inline constexpr uint32_t kPageBreakHorizontal = 2;
inline constexpr uint32_t kPageBreakVertical = 1;
static_assert(sizeof(PageBreakInfo) == 20);

// One corner of a PrintRangeInfo.
struct PrintRangeCell {
  uint32_t sheet;  // section number of the sheet
  uint32_t column;
  uint32_t row;
  uint32_t zero[2];
};

// SoPrintRange: one range of the sheet's print area (kind 0) or print
// titles (kind 1). A last column of 0xFFFFFFFF means whole rows, a last row
// of 0xFFFFFFFF whole columns.
struct PrintRangeInfo {
  uint32_t tag;  // 257
  PrintRangeCell first;
  uint8_t reserved[12];  // no defined content; the filter writes zeros
  PrintRangeCell last;
};
inline constexpr uint32_t kPrintRangeTag = 257;
inline constexpr uint32_t kPrintRangeArea = 0;
inline constexpr uint32_t kPrintRangeTitles = 1;
static_assert(sizeof(PrintRangeCell) == 20);
static_assert(sizeof(PrintRangeInfo) == 56);
