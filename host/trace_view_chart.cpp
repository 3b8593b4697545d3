#include "host/trace_view_chart.h"

#include <cstring>

#include "core/common/so_attributes.h"
#include "core/common/so_checkpoints.h"
#include "filter/chart/chart_codes.h"

namespace host {
namespace {

using xl::ChartCode;

constexpr uint32_t Code(ChartCode code) { return static_cast<uint32_t>(code); }

// The object codes that open a branch; code + 1 closes it.
constexpr uint32_t kOpeners[] = {
    Code(ChartCode::kItemBegin),           Code(ChartCode::kChartBegin),
    Code(ChartCode::kLegendBegin),         Code(ChartCode::kAxisBegin),
    Code(ChartCode::kTextBegin),           Code(ChartCode::kSeriesBegin),
    Code(ChartCode::kValuesBegin),         Code(ChartCode::kCategoriesBegin),
    Code(ChartCode::kCategoryValuesBegin), Code(ChartCode::kCategoryLabelsBegin)};

bool Opens(uint32_t code) { return ViewChartOpens(code); }
bool Closes(uint32_t code) { return ViewChartCloses(code); }

uint32_t Word(const RecordedCall& call, std::size_t index = 0) {
  uint32_t word = 0;
  if (call.value.size() >= (index + 1) * 4) std::memcpy(&word, call.value.data() + index * 4, 4);
  return word;
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

void Problem(ViewChart* chart, const std::string& what) {
  if (chart->problem.empty()) chart->problem = what;
}

void StepObject(uint32_t code, const RecordedCall& call, ViewChart* chart) {
  if (!chart->chart_calls && code != Code(ChartCode::kChartBegin))
    Problem(chart, "the first chart call is " + Hex(code) + ", not 0x410");
  if (chart->chart_closed) Problem(chart, Hex(code) + " after the chart's close");
  if (Opens(code)) {
    chart->open.push_back(code);
    if (code == Code(ChartCode::kSeriesBegin)) chart->series.push_back({Word(call), false, 0});
  } else if (Closes(code)) {
    if (chart->open.empty() || chart->open.back() != code - 1) {
      Problem(chart, Hex(code) + " closes " +
                         (chart->open.empty() ? std::string("nothing") : Hex(chart->open.back())));
    } else {
      chart->open.pop_back();
    }
    if (code == Code(ChartCode::kChartEnd)) chart->chart_closed = true;
  }
}

void StepAttribute(uint32_t code, const RecordedCall& call, ViewChart* chart) {
  if (!chart->chart_calls) Problem(chart, "the first chart call is " + Hex(code) + ", not 0x410");
  if (chart->chart_closed) Problem(chart, Hex(code) + " after the chart's close");
  switch (code) {
    case Code(ChartCode::kPlotFrame):
      chart->plot_frame_sent = true;
      break;
    case Code(ChartCode::kChartVersion):
      chart->version_sent = true;
      chart->version = Word(call);
      break;
    case Code(ChartCode::kChartType):
      if (chart->type_sent) Problem(chart, "a second chart type (0x414)");
      chart->type_sent = true;
      chart->type = Word(call);
      break;
    case Code(ChartCode::kChartFlags):
      if (chart->flags_sent) Problem(chart, "a second chart flags (0x415)");
      chart->flags_sent = true;
      chart->flags = Word(call);
      break;
    case Code(ChartCode::kSeriesType):
      if (!chart->series.empty() && !chart->series.back().type_sent) {
        chart->series.back().type_sent = true;
        chart->series.back().type = Word(call);
      }
      break;
    default:
      break;
  }
}

}  // namespace

bool ViewChartOpens(uint32_t code) {
  for (uint32_t opener : kOpeners)
    if (code == opener) return true;
  return false;
}

bool ViewChartCloses(uint32_t code) { return code != 0 && ViewChartOpens(code - 1); }

void ViewChartStep(const RecordedCall& call, ViewChart* chart) {
  switch (call.id) {
    case kSoSetSectionAttr:
      if (call.words[0] == kSoSectionAttrChart) {
        chart->present = true;
        chart->attribute = call.words[1];
      }
      return;
    case kSoChartHeader:
      if (call.value.size() == 48) {
        chart->header_sent = true;
        std::memcpy(chart->header.data(), call.value.data(), 48);
      }
      return;
    case kSoChartObject:
    case kSoChartAttribute:
      if (chart->end_checkpoint != 0) Problem(chart, "a chart call after the section's end");
      if (call.id == kSoChartObject) {
        StepObject(call.words[0], call, chart);
      } else {
        StepAttribute(call.words[0], call, chart);
      }
      chart->chart_calls = true;
      return;
    case kSoCheckpoint:
      if (call.words[0] == kCheckpointEndOfSection || call.words[0] == kCheckpointEndOfFile)
        chart->end_checkpoint = call.words[0];
      return;
    default:
      return;
  }
}

void ViewChartFinish(ViewChart* chart) {
  if (!chart->present) return;
  if (!chart->chart_calls) Problem(chart, "no chart object");
  if (!chart->open.empty()) Problem(chart, Hex(chart->open.back()) + " is never closed");
  if (!chart->plot_frame_sent) Problem(chart, "no plot frame (0x412)");
  if (!chart->version_sent) Problem(chart, "no 0x413");
  if (!chart->type_sent) Problem(chart, "no chart type (0x414)");
  if (!chart->flags_sent) Problem(chart, "no chart flags (0x415)");
  if (!chart->chart_closed) Problem(chart, "no chart close (0x411)");
  if (chart->end_checkpoint == 0) Problem(chart, "the section does not end with checkpoint 3 or 2");
}

std::string ViewChartKind(const ViewChart& chart) {
  if (chart.attribute == 0) return "chart sheet";
  return chart.version_sent && chart.version == 0 ? "chart file" : "embedded chart";
}

std::string ViewChartText(const ViewChart& chart) {
  std::string out = "  chart: " + ViewChartKind(chart);
  out += ", type " + (chart.type_sent ? std::to_string(chart.type) : std::string("-"));
  out += ", flags " + (chart.flags_sent ? Hex(chart.flags) : std::string("-"));
  out += ", 0x413 " + (chart.version_sent ? std::to_string(chart.version) : std::string("-"));
  out += ", " + std::to_string(chart.series.size()) + " series";
  out += chart.problem.empty() ? ", whole\n" : ", not whole: " + chart.problem + "\n";
  if (chart.header_sent) {
    out += "  chart header:";
    for (uint32_t word : chart.header) out += " " + Hex(word);
    out += "\n";
  }
  if (!chart.series.empty()) {
    out += "  series:";
    for (const ViewChartSeries& s : chart.series) {
      out += " " + std::to_string(s.id);
      if (s.type_sent) out += "/" + std::to_string(s.type);
    }
    out += "\n";
  }
  return out;
}

std::string ViewChartJson(const ViewChart& chart) {
  auto word_or_null = [](bool sent, uint32_t value) {
    return sent ? std::to_string(value) : std::string("null");
  };
  std::string out = "{\"kind\":\"" + ViewChartKind(chart) + "\",\"header\":";
  if (chart.header_sent) {
    out += "[";
    for (std::size_t i = 0; i < chart.header.size(); ++i)
      out += (i > 0 ? "," : "") + std::to_string(chart.header[i]);
    out += "]";
  } else {
    out += "null";
  }
  out += ",\"type\":" + word_or_null(chart.type_sent, chart.type);
  out += ",\"flags\":" + word_or_null(chart.flags_sent, chart.flags);
  out += ",\"version\":" + word_or_null(chart.version_sent, chart.version);
  out += ",\"series\":[";
  for (std::size_t i = 0; i < chart.series.size(); ++i) {
    const ViewChartSeries& s = chart.series[i];
    out += (i > 0 ? ",{\"id\":" : "{\"id\":") + std::to_string(s.id) +
           ",\"type\":" + word_or_null(s.type_sent, s.type) + "}";
  }
  out += "],\"whole\":";
  out += chart.problem.empty() ? "true" : "false";
  out += ",\"problem\":";
  if (chart.problem.empty()) {
    out += "null";
  } else {
    out += "\"" + chart.problem + "\"";
  }
  return out + "}";
}

}  // namespace host
