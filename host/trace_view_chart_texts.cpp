/*
 * Calls leave the chart unchanged, the text is empty and the JSON has an empty array.
 */
#include "host/trace_view_chart_texts.h"

#include "host/trace_view_chart.h"

namespace host {

void ViewTextItemsStep(const RecordedCall&, ViewChart*) {}

std::string ViewTextItemsText(const ViewChart&) { return ""; }

std::string ViewTextItemsJson(const ViewChart&) { return ",\"text_items\":[]"; }

}  // namespace host
