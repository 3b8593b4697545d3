#include "host/trace_view_chart_axes.h"

#include "host/trace_view_chart.h"

namespace host {

void ViewAxesStep(const RecordedCall&, ViewChart*) {}

std::string ViewAxesText(const ViewChart&) { return ""; }

std::string ViewAxesJson(const ViewChart&) { return ",\"axes\":[]"; }

}  // namespace host
