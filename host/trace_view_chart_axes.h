// The chart's axes, as the chart view rebuilds them from the calls inside
// each axis object (0x430 ... 0x431).
#pragma once

#include <cstdint>
#include <string>

#include "host/recording_host.h"

namespace host {

struct ViewChart;

struct ViewChartAxis {
  uint32_t kind = 0;  // 0x430's word
};

// Takes one call into the open axis.
void ViewAxesStep(const RecordedCall& call, ViewChart* chart);
// The text view's lines of the axes.
std::string ViewAxesText(const ViewChart& chart);
// ,"axes":[...]
std::string ViewAxesJson(const ViewChart& chart);

}  // namespace host
