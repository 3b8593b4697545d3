// Chart records for fixtures: chart substreams (chart sheets, embedded
// charts), the BIFF8 value cache and the chart files of Excel 2.x to 4.0.
//
// Layouts, all little-endian:
//   CHART 0x1002        BIFF5+: x, y, dx, dy as 16.16 fixed-point points;
//                       older charts: four i32 in the file's units
//   SERIES 0x1003       u16 category type, u16 value type, u16 categories,
//                       u16 values (+ u16 bubble type, u16 bubbles in BIFF8)
//   DATAFORMAT 0x1006   u16 point (0xFFFF the whole series), u16 series index,
//                       u16 series number, u16 flags
//   LINEFORMAT 0x1007   u32 colour, u16 pattern, u16 weight, u16 flags (+ u16 colour index)
//   AREAFORMAT 0x100A   u32 foreground, u32 background, u16 pattern, u16 flags
//   CHARTFORMAT 0x1014  16 reserved bytes, u16 flags, u16 z-order
//   LEGEND 0x1015       4 x u32 position, u8 placement, u8 spacing, u16 flags
//   BAR 0x1017          i16 overlap, u16 gap, u16 flags
//   LINE 0x1018, AREA 0x101A  u16 flags
//   PIE 0x1019          u16 angle, u16 doughnut hole (+ u16 flags in BIFF8)
//   SCATTER 0x101B      u16 size ratio, u16 size kind, u16 flags
//   AXIS 0x101D         u16 kind, 16 reserved bytes
//   DEFAULTTEXT 0x1024  u16 text id
//   TEXT 0x1025         26 bytes of placement and colour (enough for every reader)
//   OBJECTLINK 0x1027   u16 link kind, u16 series, u16 point
//   FRAME 0x1032        u16 kind, u16 flags
//   BEGIN 0x1033, END 0x1034, PLOTAREA 0x1035, CHART3D 0x103A (14 bytes)
//   AXISPARENT 0x1041   u16 axis group, 4 x u32 position
//   SHTPROPS 0x1044     u16 flags, u8 blanks, u8 reserved
//   SERTOCRT 0x1045     u16 chart group
//   POS 0x104F          u16 x 2 placement, 4 x u32 position
//   SIINDEX 0x1065      u16 cache: 1 values, 2 categories, 3 bubbles
//   PIEFORMAT 0x100B    u16 explosion per cent
//   MARKERFORMAT 0x1009 u32 foreground, u32 background, u16 kind, u16 flags
//                       (+ u16 x 2 colour indexes, u32 size in BIFF8)
//   ATTACHEDLABEL 0x100C u16 flags
//   PICF 0x103C         u16 picture type, u16 format, u16 flags, 8-byte scale
//   IMDATA 0x007F       u16 format, u16 environment, u32 size, the data
//   SERIESTEXT 0x100D   u16 id, u8 length, (BIFF8: u8 flags), the characters
//   AI 0x1051           u8 link id, u8 reference type, u16 flags, u16 number
//                       format, u16 formula length, the formula
//   link 0x1004         (older charts) u8 link id, u16, u8 sheet, u8 flags,
//                       u16 records, u8 name length, name, u16 first and last
//                       row, u8 first and last column
//   SERPARENT 0x104A    u16 parent series number
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/biff_writer.h"

namespace fixture::chart {

Record Units();
Record Area8(uint16_t dx_points, uint16_t dy_points);  // CHART of a BIFF5+ chart
Record AreaOld(int32_t x, int32_t y, int32_t dx, int32_t dy);
Record Series();
Record DataFormat(uint16_t point);
Record LineFormat(uint32_t colour, uint16_t pattern, uint16_t weight);
Record AreaFormat(uint32_t foreground, uint32_t background, uint16_t pattern);
Record ChartFormat(uint16_t flags = 0);
Record Legend();
Record Bar(uint16_t flags = 0);
Record Line(uint16_t flags = 0);
Record Pie(uint16_t angle, uint16_t hole);  // the 6-byte BIFF8 form
Record Pie2();                              // the older 2-byte form
Record AreaGroup(uint16_t flags = 0);
Record Scatter(uint16_t flags = 0);
Record Radar();
Record Surface();
Record BopPop();
Record Chart3d();
Record Axis();
Record DefaultText(uint16_t id);
Record Text();
Record FontX(uint16_t font);
Record ObjectLink(uint16_t kind);
Record Frame();
Record Begin();
Record End();
Record PlotArea();
Record AxisParent(uint16_t group, uint32_t x, uint32_t y, uint32_t dx, uint32_t dy);
Record ShtProps(uint16_t flags);
Record SerToCrt(uint16_t group);
Record Pos(uint32_t x, uint32_t y, uint32_t dx, uint32_t dy);
Record SiIndex(uint16_t cache);
Record PieFormat(uint16_t percent);
Record MarkerFormat(Biff version, uint32_t foreground, uint32_t background, uint16_t kind,
                    uint16_t flags, uint32_t size = 100);
Record AttachedLabel(uint16_t flags);
Record PicF(uint16_t type, uint16_t format);
Record ImData();
Record SeriesText8(const std::string& ascii);       // single bytes
Record SeriesTextWide(const std::u16string& text);  // 16-bit units
Record SeriesText5(const Bytes& bytes);             // BIFF2-5: no flags byte
Record AiName(const Bytes& formula);                // link id 0, the series name
Record ChartLinkName(uint16_t first_row, uint16_t last_row, uint8_t first_column,
                     uint8_t last_column);
Record SerParent(uint16_t parent);
Record Chart3dView(int16_t rotation, int16_t elevation, int16_t distance, int16_t gap,
                   uint16_t flags);
Record BarSpacing(int16_t overlap, uint16_t gap);
Record LegendAt(uint32_t x, uint32_t y, uint32_t dx, uint32_t dy, uint8_t position, uint16_t flags);
Record PosModes(uint16_t top_left, uint16_t bottom_right, uint32_t x, uint32_t y, uint32_t dx,
                uint32_t dy);
Record TextColored(uint32_t colour);
// TEXT with every field the text item reads: u8 horizontal and vertical
// alignment, u16 background mode, u32 colour, i32 x, y, width, height, u16
// flags, 6 bytes more.
struct TextFields {
  uint8_t horizontal = 2, vertical = 2;
  uint16_t background_mode = 1;
  uint32_t colour = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;
  uint16_t flags = 0;
};
Record TextWith(const TextFields& fields);
// The text offset record 0x1037: i16 x and y offset in 1/1000 of the plot area.
Record TextOffset(int16_t x, int16_t y);

// Category links: an AI of link id 2 (`flags` bit 0: the number format
// `format` is the link's own), and an older chart's link record of link id
// 2 on `sheet` with the format byte `format` and the area rows x columns.
Record AiCategories(uint16_t flags, uint16_t format, const Bytes& formula);
Record ChartLinkCategories(uint8_t sheet, uint8_t format, uint16_t first_row, uint16_t last_row,
                           uint8_t first_column, uint8_t last_column);

// A SERIES block: SERIES, BEGIN, a series-wide DATAFORMAT block, SERTOCRT, END.
Records SeriesBlock(uint16_t group);
// A chart group: CHARTFORMAT, BEGIN, the chart-type record and `inner`, END.
Records Group(const Record& type, const Records& inner = {}, uint16_t flags = 0);

// A BIFF8 chart body around `inside` (the records of the chart's own
// block): UNITS, CHART (dx, dy points), BEGIN, inside, END.
Records Body(const Records& inside, uint16_t dx_points = 400, uint16_t dy_points = 200);

// A chart-sheet or embedded-chart substream: BOF of type 0x0020, body, EOF.
Records Substream(Biff version, const Records& body);

// One sheet of a chart workbook: a worksheet body or a chart sheet body.
struct Sheet {
  bool chart;
  Records body;  // inside the substream (no BOF and EOF)
};
// A BIFF5/BIFF8 workbook whose chart sheets have BOUNDSHEET type 2.
Records Workbook(Biff version, const std::vector<Sheet>& sheets, const Records& globals = {});

// The BIFF8 value cache of a chart: DIMENSIONS, then per cache an SIINDEX
// with NUMBER cells (column `column`, rows from 0).
Records ValueCache8(uint32_t row_limit, const std::vector<double>& values, uint16_t column = 0);

// The global records of a chart file, in the version's layout:
//   FONT    0x0031 height, flags, name (BIFF2); 0x0231 height, flags, colour,
//           name (BIFF3, BIFF4)
//   FORMAT  0x001E (BIFF2, BIFF3) length-prefixed code; 0x041E (BIFF4) index first
//   XF      0x0043 (4 bytes, BIFF2), 0x0243 (12 bytes, BIFF3), 0x0443 (12 bytes, BIFF4)
//   EXTERNCOUNT 0x0016 u16 count; EXTERNSHEET 0x0017 u8 length, name: the
//           link records, where a chart file's chart records begin
//   SERIESLIST 0x1016 u16 count, u16 series
Record FileFont(Biff version, uint16_t height);
Record FileFormat(Biff version);
Record FileXf(Biff version);
Record ExternCount();
Record ExternSheet();
Record SeriesList();

// A chart file of Excel 2.x (Biff::k2), 3.0 (k3) or 4.0 (k4): BOF 0x0009,
// 0x0209 or 0x0409 of type 0x0020, FONT, FORMAT, XF, EXTERNCOUNT and
// EXTERNSHEET (where the chart's records begin), `data` (the data sheet:
// DIMENSIONS, NUMBER and LABEL cells), then `body` from UNITS on, EOF.
Records ChartFile(Biff version, const Records& data, const Records& body);
// A data sheet of one column of numbers in the version's cell layout, the
// categories in rows 0 to n-1 and the values below them (DIMENSIONS gives
// 2n rows).
Records DataSheet(Biff version, const std::vector<double>& values);
// An older chart's body: UNITS, CHART (x, y, dx, dy), BEGIN, inside, END.
Records BodyOld(const Records& inside, int32_t x = 100, int32_t y = 200, int32_t dx = 1000,
                int32_t dy = 500);

// The host's file-type identifiers of the three chart-file versions.
uint16_t ChartFileId(Biff version);

// Whole files holding charts, for the resume runs and the fuzz seeds: a
// BIFF8 workbook with a chart sheet and two embedded charts (one ahead of
// its sheet's first value cell, one behind it), a BIFF5 workbook with an
// embedded chart, and a chart file of each of Excel 2.x, 3.0 and 4.0. Each
// chart has default texts, series, an axis group with its plot area, a bar
// group with a legend, a line group and a data-label text. Then a BIFF8
// workbook with a pie chart (its slices' point formats after the
// series-wide one) and a 3-D bar chart with default texts and a placed,
// framed legend of a named and an unnamed series, a chart file whose
// series is named by a link record's area, a BIFF8 workbook with a
// scatter chart whose X values and a line chart whose two-level category
// labels are linked to its worksheet, and a BIFF8 workbook and an Excel 4.0
// chart file whose chart has a title, axis titles in two axis groups and a
// data label. Last, picture fills of a BIFF8 chart sheet and embedded chart
// and of a BIFF5 embedded chart (a bitmap over IMDATA and CONTINUE, and a
// metafile).
struct SampleChart {
  std::string name;
  uint16_t file_id;  // the host's identifier of the file's type
  Bytes bytes;
};
std::vector<SampleChart> SampleCharts();

// Axis records:
//   AXIS 0x101D         u16 type (0 category, 1 value, 2 series), u32 x 4
//   TICK 0x101E         u8 major, u8 minor, u8 label position, u8 0, u32
//                       label colour, 22 bytes more
//   VALUERANGE 0x101F   doubles minimum, maximum, major, minor, crossing (0),
//                       u16 flags
//   CATSERRANGE 0x1020  u16 crossing, u16 label and mark frequency (1), u16 flags
//   AXISLINEFORMAT 0x1021 u16 line
//   IFMT 0x104E         u16 number format
//   AI 0x1051           as above, link id and flags given, reference type 2
Record AxisOf(uint16_t type, std::array<uint32_t, 4> words = {});
Record Tick(uint8_t major, uint8_t minor, uint8_t labels, uint32_t colour);
Record ValueRange(double minimum, double maximum, double major, double minor, uint16_t flags);
Record CatSerRange(uint16_t flags);
Record AxisLineFormat(uint16_t line);
Record Ifmt(uint16_t index);
Record AiLink(uint8_t id, uint16_t flags, uint16_t format, const Bytes& formula);
// AXIS, BEGIN, `inner`, END.
Records AxisBlock(const Record& axis, const Records& inner = {});

}  // namespace fixture::chart
