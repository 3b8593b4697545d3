// The chart's axes, as the chart view rebuilds them from the calls inside
// each axis object (0x430 ... 0x431): 0x440 the type, 0x43D the value
// axis' position, 0x433, 0x434, 0x437, 0x438 the scale values the file
// fixes (file-order doubles), 0x432 the flags, 0x43E and 0x43F the tick
// marks, 0x43B, 0x441, 0x442 the pens (the last of each kept), 0x450 the
// grid summary, 0x444 the tick-label format, and each item (0x400 ...
// 0x401) a tick label: its characters or cell references, its font and
// colour.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/common/host_records.h"
#include "host/recording_host.h"

namespace host {

struct ViewChart;

// One tick-label item of an axis.
struct ViewAxisLabel {
  uint32_t charset = 0;  // the view's character set at the item's last character
  std::vector<uint32_t> units;
  std::vector<ChartCellRef> refs;
  bool font_sent = false, colour_sent = false;
  uint32_t font = 0, colour_which = 0, colour = 0;
};

struct ViewChartAxis {
  uint32_t kind = 0;  // 0x430's word
  bool type_sent = false, position_sent = false, flags_sent = false, format_sent = false;
  uint32_t type = 0, position = 0, flags = 0, format = 0;
  // Minimum, maximum, major unit, minor unit: sent, and the value.
  std::array<bool, 4> scale_sent{};
  std::array<double, 4> scale{};
  bool major_sent = false, minor_sent = false;
  uint32_t major = 0, minor = 0;  // the last 0x43E, 0x43F
  // Axis line, major and minor gridlines: the last pen of each.
  std::array<bool, 3> pen_sent{};
  std::array<std::array<uint32_t, 4>, 3> pens{};
  bool grid_sent = false;
  std::array<uint32_t, 6> grid{};  // 0x450: kind, gridline kind, pen
  std::vector<ViewAxisLabel> labels;
  bool label_open = false;
};

// Takes one call into the open axis.
void ViewAxesStep(const RecordedCall& call, ViewChart* chart);
// The text view's lines of the axes.
std::string ViewAxesText(const ViewChart& chart);
// ,"axes":[{"kind","type","position","minimum","maximum","major_unit",
// "minor_unit","flags","major_ticks","minor_ticks","axis_pen","major_pen",
// "minor_pen","grid":{"kind","lines","pen"},"format","labels":[{"text"} or
// {"refs":[...]}, with "font" and "colour"]}]; a value not sent is null, a
// scale value that is not finite the string "nan", "inf" or "-inf".
std::string ViewAxesJson(const ViewChart& chart);

}  // namespace host
