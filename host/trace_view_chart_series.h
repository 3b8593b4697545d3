// The series' data and the chart's categories, as the chart view rebuilds
// them from the calls inside the series (0x470 ... 0x471) and category
// (0x481 ... 0x482) objects.
#pragma once

#include <cstddef>
#include <string>

#include "host/recording_host.h"

namespace host {

struct ViewChart;

// The category object: values (0x483 ... 0x484) and labels (0x485 ... 0x486).
struct ViewChartCategories {
  bool present = false;  // 0x481 came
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
