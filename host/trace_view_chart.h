// The chart of a chart section, as the view rebuilds it from the calls:
//
//   SoSetSectionAttr(8, v, 0)     the section is a chart: v 0 a chart sheet,
//                                 1 an embedded chart or a chart file (0x413
//                                 tells them apart: 3 embedded, 0 chart file)
//   SoChartHeader(&header)        the header's twelve words
//   SoChartObject / SoChartAttribute(code, size, record)
//                                 the chart tree: an object code of the
//                                 catalogue opens a branch that code + 1
//                                 closes (0x400 item, 0x410 chart, 0x420
//                                 legend, 0x430 axis, 0x460 text, 0x470
//                                 series, 0x47C values, 0x481, 0x483, 0x485
//                                 categories); 0x470 carries the series id,
//                                 0x472 after it the series' type; 0x413,
//                                 0x414, 0x415 the chart's version, type and
//                                 flags
//   SoCheckpoint(3 or 2)          the end of the section
//
// A chart is whole when its first chart call opens the chart (0x410), every
// object it opens is closed by its own close, the plot frame (0x412), the
// version, type and flags and the chart's close (0x411) come, and the
// section ends with checkpoint 3 or 2 after which no chart call comes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/common/host_records.h"
#include "host/recording_host.h"
#include "host/trace_view_chart_axes.h"
#include "host/trace_view_chart_series.h"
#include "host/trace_view_chart_texts.h"

namespace host {

// One of a series' values: a cell reference or a number (SoCellValue 4).
struct ViewChartValue {
  bool is_ref = false;
  ChartCellRef ref{};
  double number = 0;
};

struct ViewChartSeries {
  uint32_t id = 0;
  bool type_sent = false;
  uint32_t type = 0;  // 0x472
  // Kept by the series step (trace_view_chart_series.cpp): one word per
  // attribute, set when it came (the last one stands).
  bool flags_sent = false, axis_group_sent = false, format_sent = false;
  bool label_flags_sent = false, label_font_sent = false, label_format_sent = false;
  uint32_t flags = 0;                       // 0x473
  uint32_t axis_group = 0;                  // 0x476
  uint32_t value_format = 0;                // 0x48C inside the values object 0x47C
  uint32_t label_format = 0;                // 0x48C of a data label, in the series object
  uint32_t label_flags = 0;                 // 0x477
  uint32_t label_font = 0;                  // 0x48A
  std::vector<uint32_t> point_fonts;        // 0x48B in order
  std::vector<uint32_t> pen, fill, marker;  // 0x47A, 0x47B, 0x475 words
  std::vector<ViewChartValue> values;       // inside 0x47C ... 0x47D
};

// One legend entry: its text (SoEmitChar units) or the cells that hold it.
struct ViewChartEntry {
  uint32_t charset = 0;  // the view's character set when the entry opened
  std::vector<uint32_t> units;
  std::vector<ChartCellRef> refs;
};

// One slice of a pie: its pen (0x101) and brush (0x102) from pseudo-series
// type 258, its explosion (SoCellValue 14) from type 257.
struct ViewChartSlice {
  bool pen_sent = false, brush_sent = false, explosion_sent = false;
  std::array<uint32_t, 4> pen{};
  std::array<uint32_t, 3> brush{};
  uint32_t explosion = 0;
};

// A chart text style, SoOpenTag(0xA008001C, tag) to its close.
struct ViewChartTextStyle {
  uint32_t tag = 0;
  bool font_sent = false, size_sent = false, colour_sent = false;
  uint32_t font = 0, size = 0, colour_which = 0, colour = 0;
};

// The legend, 0x420 to 0x421.
struct ViewChartLegend {
  bool present = false;
  bool position_sent = false, orientation_sent = false, placement_sent = false;
  bool entries_sent = false;
  uint32_t position = 0, orientation = 0, placement = 0, entries = 0;
  std::vector<ViewChartEntry> items;
};

struct ViewChart {
  bool present = false;    // SoSetSectionAttr(8, ...) came
  uint32_t attribute = 0;  // its value
  bool header_sent = false;
  std::array<uint32_t, 12> header{};
  bool version_sent = false, type_sent = false, flags_sent = false, plot_frame_sent = false;
  uint32_t version = 0;                 // 0x413
  uint32_t type = 0;                    // 0x414
  uint32_t flags = 0;                   // 0x415
  std::vector<ViewChartSeries> series;  // in the order their objects opened
  std::vector<uint32_t> open;           // codes of the objects open, innermost last
  bool chart_calls = false;             // a chart object or attribute came
  bool chart_closed = false;            // 0x411 closed the chart object
  uint32_t end_checkpoint = 0;          // 3 or 2 once the section ended
  std::string problem;                  // the first thing that keeps the chart from being whole
  // The group objects, frames, text styles and legend.
  ViewChartLegend legend;
  bool bar_sent = false, view3d_sent = false, pie_sent = false;
  std::array<uint32_t, 8> bar{};                // 0x493
  std::array<uint32_t, 7> view3d{};             // 0x492, the view's words before the walls
  std::array<uint32_t, 9> pie{};                // 0x490
  std::vector<ViewChartSlice> slices;           // by slice index
  std::array<uint32_t, 29> plot_frame{};        // 0x412
  std::vector<ViewChartTextStyle> text_styles;  // in the order defined
  // The chart's data, axes and text items (each kept by its own step).
  ViewChartCategories categories;
  std::vector<ViewChartAxis> axes;            // in the order their objects opened
  std::vector<ViewChartTextItem> text_items;  // in the order their objects opened
  // Where the calls stand: the open style, the pie pseudo-series type of
  // the open series and its item count, the legend entry open.
  bool style_open = false;
  uint32_t pseudo_type = 0;
  uint32_t pseudo_items = 0;
  bool entry_open = false;
  uint32_t charset = 0;  // the view's character set, set by the view before each call
  // The names of the sections received up to this one's end, by section
  // number (the view builder's).
  std::vector<std::string> section_names;
};

// Whether chart object `code` opens a branch, or closes the one code - 1 opened.
bool ViewChartOpens(uint32_t code);
bool ViewChartCloses(uint32_t code);

// Takes one call of the section into the chart.
void ViewChartStep(const RecordedCall& call, ViewChart* chart);
// At the section's end: settles whether the chart is whole.
void ViewChartFinish(ViewChart* chart);

// "chart sheet", "embedded chart" or "chart file".
std::string ViewChartKind(const ViewChart& chart);
// The text view's lines of the chart. A cell reference shows as [section
// name, row, column] with the name of the section given that number among
// section_names (the sections received up to the chart's end), "#n" for
// another number.
std::string ViewChartText(const ViewChart& chart);
// {"kind","header":[12 words],"type","flags","version","series":[{"id","type"}],"whole",
// "problem"}; a value not sent is null, "problem" null for a whole chart.
// Also "legend" (null without one: {"position","orientation","placement",
// "entry_count","entries":[{"text"} or {"refs":[{"section","name","row",
// "column"}]}]}, "name" null for a section not received yet), "bar",
// "view3d", "pie" (word lists or null), "slices":[{"pen","brush",
// "explosion"}], "plot_frame", "text_styles":[{"tag","font","size",
// "colour"}].
std::string ViewChartJson(const ViewChart& chart);

// A cell reference of the chart as the views show it: [name, row, column]
// in the text view; {"section","name","row","column"} in JSON ("name" null
// for a section not received yet).
std::string ViewChartRefText(const ViewChart& chart, const ChartCellRef& ref);
std::string ViewChartRefJson(const ViewChart& chart, const ChartCellRef& ref);

}  // namespace host
