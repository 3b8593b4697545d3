// The chart's text items, as the chart view rebuilds them from the calls
// inside each text item object (0x460 ... 0x461).
#pragma once

#include <cstdint>
#include <string>

#include "host/recording_host.h"

namespace host {

struct ViewChart;

struct ViewChartTextItem {
  uint32_t kind = 0;  // the text kind of 0x460's record
};

// Takes one call into the open text item.
void ViewTextItemsStep(const RecordedCall& call, ViewChart* chart);
// The text view's lines of the text items.
std::string ViewTextItemsText(const ViewChart& chart);
// ,"text_items":[...]
std::string ViewTextItemsJson(const ViewChart& chart);

}  // namespace host
