#include "host/trace_view_chart_series.h"

#include "host/trace_view_chart.h"

namespace host {

void ViewSeriesStep(const RecordedCall& call, ViewChart* chart) {
  if (call.id == kSoChartObject && call.words[0] == 0x481) chart->categories.present = true;
}

std::string ViewSeriesText(const ViewChart&) { return ""; }

std::string ViewSeriesJsonMembers(const ViewChart&, std::size_t) { return ""; }

std::string ViewCategoriesJson(const ViewChart& chart) {
  return chart.categories.present ? ",\"categories\":{}" : ",\"categories\":null";
}

}  // namespace host
