// Records the filter hands to output routines by address, in host byte
// order. Each is valid only for the duration of the call.
#pragma once

#include <cstddef>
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

// Drawing objects of a worksheet: an embedded chart or a picture, anchored
// to two cells.
//
// ObjPos: one anchor point. dx and dy are the offset inside the anchor
// cell, in twips once the filter converted them from the file's fractions
// (1/1024 of the column's width, 1/256 of the row's height).
struct ObjPos {
  uint32_t sheet;   // SheetNumber of the sheet that holds the object
  uint32_t column;  // zero-based column of the anchor cell
  uint32_t row;     // zero-based row of the anchor cell
  uint32_t dx;
  uint32_t dy;
};
static_assert(sizeof(ObjPos) == 20);

// SoPlaceObject: where an object lies and how its frame is drawn. Every
// word not named below is 0.
struct ObjFrame {
  uint32_t one;     // 1
  uint32_t kind;    // 257
  ObjPos top_left;  // the cell under the top-left corner
  uint32_t zero1[3];
  ObjPos bottom_right;  // the cell under the bottom-right corner
  uint32_t zero2[3];
  uint32_t filled;  // 1: the object's area is filled
  uint32_t zero3[4];
  FramePen pen_copy1;  // copies of `pen`
  FramePen pen;        // the object's border pen
  FramePen pen_copy2;
  FramePen pen_copy3;
  uint32_t zero4;
  uint32_t fill_kind;    // 0 none, 1 solid, 2 hatched
  uint32_t fill_colour;  // colour word
  uint32_t fill_variant;
};
static_assert(sizeof(ObjFrame) == 188);
static_assert(offsetof(ObjFrame, top_left) == 8 && offsetof(ObjFrame, bottom_right) == 40);
static_assert(offsetof(ObjFrame, filled) == 72 && offsetof(ObjFrame, pen_copy1) == 92);
static_assert(offsetof(ObjFrame, pen) == 112 && offsetof(ObjFrame, pen_copy2) == 132);
static_assert(offsetof(ObjFrame, pen_copy3) == 152 && offsetof(ObjFrame, fill_kind) == 176);
static_assert(offsetof(ObjFrame, fill_colour) == 180 && offsetof(ObjFrame, fill_variant) == 184);

// The object part of a GraphicObject: what the object is and where its
// content lies.
struct GraphicObjectPart {
  uint32_t kind;       // 32 embedded chart, 16 picture
  char text1[256];     // zero-terminated; empty
  char text2[256];     // zero-terminated; empty
  uint32_t reference;  // a chart's section number; a picture's IMDATA header offset
  uint32_t zero;
};
static_assert(sizeof(GraphicObjectPart) == 524);
static_assert(offsetof(GraphicObjectPart, reference) == 516);

inline constexpr uint32_t kGraphicObjectSize = 1184;
inline constexpr uint32_t kGraphicKindChart = 32;
inline constexpr uint32_t kGraphicKindPicture = 16;
// Data formats: a chart or a metafile picture 0, a bitmap picture 5012.
inline constexpr uint32_t kGraphicFormatPlain = 0;
inline constexpr uint32_t kGraphicFormatBitmap = 5012;

// SoEmbeddedGraphic: the description of an embedded chart or a picture,
// inside the object's drawing-object tag. Every word not named is 0.
struct GraphicObject {
  uint32_t size;  // kGraphicObjectSize
  uint32_t zero0;
  uint32_t one;          // 1
  uint32_t data_format;  // kGraphicFormat...
  uint32_t zero1[6];
  uint32_t height;   // twips
  uint32_t width;    // twips
  FramePen pens[4];  // copies of the object's border pen
  uint32_t zero2;
  GraphicObjectPart part;
  GraphicObjectPart part_copy;  // the part as it stood when its kind was set
  uint32_t zero3;
};
static_assert(sizeof(GraphicObject) == kGraphicObjectSize);
static_assert(offsetof(GraphicObject, data_format) == 12 && offsetof(GraphicObject, height) == 40);
static_assert(offsetof(GraphicObject, width) == 44 && offsetof(GraphicObject, pens) == 48);
static_assert(offsetof(GraphicObject, part) == 132 && offsetof(GraphicObject, part_copy) == 656);
static_assert(offsetof(GraphicObject, zero3) == 1180);

// SoEmbeddedPicture: a picture of a BIFF8 sheet, inside the object's
// drawing-object tag. Where its bytes lie is in the attribute block it
// names: (193, 256, offset, length) the picture's first byte in the
// workbook stream and its bytes in the record that holds it, (193, 8192, 1,
// 0) when they are a DEFLATE-compressed metafile, then (194, 0, 0, 0).
// Every word not named is 0.
inline constexpr uint32_t kPictureObjectSize = 160;
struct PictureObject {
  uint32_t size;  // kPictureObjectSize
  uint32_t zero0;
  uint32_t one;  // 1
  uint32_t zero1[7];
  uint32_t height;      // twips
  uint32_t width;       // twips
  FramePen pens[4];     // copies of the object's border pen
  uint32_t two;         // 2
  uint32_t attr_block;  // the SoBeginAttrBlock handle of the picture's location
  uint32_t zero2[6];
};
static_assert(sizeof(PictureObject) == kPictureObjectSize);
static_assert(offsetof(PictureObject, height) == 40 && offsetof(PictureObject, width) == 44);
static_assert(offsetof(PictureObject, pens) == 48 && offsetof(PictureObject, two) == 128);
static_assert(offsetof(PictureObject, attr_block) == 132);

// Chart records. Every word is 32-bit, host byte order; colours are host
// colour words (0x02000000 | 0xBBGGRR).

// SoChartHeader: the chart section's area, units, flags and background.
struct ChartSectionHeader {
  uint32_t size;  // 48
  int32_t left;   // the chart area; twips for a BIFF5/BIFF8 chart, file units for an older one
  int32_t top;
  int32_t right;
  int32_t bottom;
  uint32_t units_across;  // 1440 per inch
  uint32_t units_down;    // 1440 per inch
  uint32_t flags;         // kChartHeaderFlags, | kChartHeaderYUp for an older chart
  uint32_t background;    // colour word
  uint32_t brush_style;   // the chart area's brush, as a ChartBrush
  uint32_t brush_color;
  uint32_t brush_pattern;
};
inline constexpr uint32_t kChartHeaderFlags = 0x10000002;
inline constexpr uint32_t kChartHeaderYUp = 0x4;  // the vertical axis points up: top > bottom

// A chart line: style 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none.
struct ChartPen {
  uint32_t style;
  uint32_t width;
  uint32_t width_again;  // the same width
  uint32_t color;
};

// A chart fill: style 0 none or solid, 3 patterned with a host pattern id.
struct ChartBrush {
  uint32_t style;
  uint32_t color;
  uint32_t pattern;  // a handle of SoAddPattern, 0 for none
};

// The frame of the plot area, the legend, a data label or a text item.
struct ChartFrameInfo {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  FramePen pens[4];
  ChartBrush brush;
  uint32_t background;  // colour word
  uint32_t brush_kind;  // 1 or 2
};

// SoOpenTag of a chart text style (class 0xA008001C).
struct TagInfo {
  uint32_t size;  // 28
  uint32_t tag;
  uint32_t one;  // 1
  uint32_t zero1;
  uint32_t zero2;
  uint32_t parent;  // parent tag, 0xFFFFFFFF for none
  uint32_t zero3;
};

// Chart object 0x493: the bar spacing of a chart group.
struct BarInfo {
  int32_t gap_ratio;
  int32_t overlap;  // the BAR record's overlap, negated
  uint32_t zero[5];
  uint32_t bar_series;  // number of bar series
};

// Chart object 0x492: the 3-D view with its walls and floor.
struct View3DInfo {
  uint32_t zero1;
  int32_t distance;
  int32_t elevation;  // degrees
  int32_t rotation;   // degrees
  uint32_t zero2;
  int32_t gap_depth;
  uint32_t zero3;
  ChartPen wall_pens[3];
  ChartBrush wall_areas[3];
};

// Chart object 0x490: the geometry of a pie or doughnut group and the ids
// of its two pseudo-series (slice formats, slice explosions).
struct PieInfo {
  int32_t centre_x;
  int32_t centre_y;
  uint32_t radius;
  uint32_t start_angle;  // tenths of a degree
  uint32_t four;         // 4
  uint32_t hole;         // doughnut hole size, per cent of the radius
  uint32_t format_series;
  uint32_t explosion_series;
  uint32_t pie_series;  // number of pie series
};

// SoCellValue type 14: one slice's explosion, per cent of the radius.
struct SliceExplosion {
  uint32_t percent;
  uint32_t zero[2];
};
inline constexpr uint32_t kSliceExplosionValue = 14;

// SoChartAttribute 0x475: a series' or point's marker.
struct ChartMarker {
  uint32_t type;
  uint32_t size;
  ChartPen border;
  ChartBrush interior;
};

static_assert(sizeof(PieInfo) == 36);
static_assert(sizeof(SliceExplosion) == 12);
static_assert(sizeof(ChartMarker) == 36);
static_assert(sizeof(ChartSectionHeader) == 48);
static_assert(sizeof(ChartPen) == 16);
static_assert(sizeof(ChartBrush) == 12);
static_assert(sizeof(ChartFrameInfo) == 116);
static_assert(sizeof(TagInfo) == 28);
static_assert(sizeof(BarInfo) == 32);
static_assert(sizeof(View3DInfo) == 112);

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
