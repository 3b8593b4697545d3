// The series' data and the chart's categories, as the chart view rebuilds
// them from the calls inside the series (0x470 ... 0x471) and category
// (0x481 ... 0x482) objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/common/host_records.h"
#include "host/recording_host.h"

namespace host {

struct ViewChart;

// One category value or label item (0x400 ... 0x401): a category number
// (SoCellValue 14), a number format given (SoSetAttribute 92), a text
// (SoEmitChar) or cells, in levels each ended by a line break
// (SoEmitControl 5).
struct ViewCategoryItem {
  bool number_sent = false, format_sent = false;
  uint32_t number = 0, format = 0;
  uint32_t charset = 0;  // the view's character set at the item's first character
  std::vector<uint32_t> units;
  std::vector<std::vector<ChartCellRef>> levels;
  bool level_open = false;  // the last level takes the next cell
};

// The category object: values (0x483 ... 0x484) and labels (0x485 ... 0x486).
struct ViewChartCategories {
  bool present = false;  // 0x481 came
  std::vector<ViewCategoryItem> values;
  std::vector<ViewCategoryItem> labels;
};

// Takes one call into the open series or the category object.
void ViewSeriesStep(const RecordedCall& call, ViewChart* chart);
// The text view's lines of the series' data and the categories.
std::string ViewSeriesText(const ViewChart& chart);
// More members of series `index`'s JSON object, each starting with ",".
std::string ViewSeriesJsonMembers(const ViewChart& chart, std::size_t index);
// ,"categories":{...} (null without a category object).
std::string ViewCategoriesJson(const ViewChart& chart);

}  // namespace host
