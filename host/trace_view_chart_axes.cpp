/*
 * Rebuilds a chart's axes from the recorded calls and writes them out as text or JSON. An axis
 * begin appends an entry to chart->axes, and later calls go to the last entry for as long as
 * chart->open shows an axis open with no text object inside it. Object calls, attributes and
 * tick-label content each have their own step function. chart->open is only read here, so the
 * caller must bring it up to date before each step. The writers only read the collected state, and
 * use the sent flags to tell a missing value from a zero.
 */
#include "host/trace_view_chart_axes.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "filter/chart/chart_codes.h"
#include "host/trace_text.h"
#include "host/trace_view.h"
#include "host/trace_view_chart.h"
#include "host/trace_view_chart_words.h"

namespace host {
namespace {

using namespace chart_words;
using xl::ChartCode;

// ChartCode is a scoped enum, so it needs this cast to be compared with the raw words of a call or
// to serve as a case label.
constexpr uint32_t Code(ChartCode code) { return static_cast<uint32_t>(code); }

// The position in this list is the index into scale_sent, scale and kScaleNames: kAxisMajorUnit
// stands at 2, so its value lands in scale[2] and prints as "major_unit". Keep the order the same
// in all of them.
constexpr std::array<ChartCode, 4> kScaleCodes = {ChartCode::kAxisMinimum, ChartCode::kAxisMaximum,
                                                  ChartCode::kAxisMajorUnit,
                                                  ChartCode::kAxisMinorUnit};
// Shares its order with pen_sent, pens and kPenNames in the same way.
constexpr std::array<ChartCode, 3> kPenCodes = {ChartCode::kAxisPen, ChartCode::kMajorGridPen,
                                                ChartCode::kMinorGridPen};
// These names are also the JSON member names, so changing one changes the output format.
constexpr const char* kScaleNames[] = {"minimum", "maximum", "major_unit", "minor_unit"};
constexpr const char* kPenNames[] = {"axis_pen", "major_pen", "minor_pen"};

// The axis the calls go to: the open axis object, unless a text item (its
// title) is open inside it.
ViewChartAxis* OpenAxis(ViewChart* chart) {
  if (chart->axes.empty()) return nullptr;
  // Walks from the innermost object outwards, so whichever of the two codes is nearer decides.
  // With an axis and then a tick-label item open, the item is passed over and the axis is found;
  // with an axis and then a text open, the text ends the search.
  for (auto it = chart->open.rbegin(); it != chart->open.rend(); ++it) {
    if (*it == Code(ChartCode::kTextBegin)) return nullptr;
    if (*it == Code(ChartCode::kAxisBegin)) return &chart->axes.back();
  }
  return nullptr;
}

void StepAxisObject(uint32_t code, const RecordedCall& call, ViewChartAxis* axis) {
  if (code == Code(ChartCode::kAxisType)) {
    axis->type_sent = true;
    axis->type = Word(call);
  } else if (code == Code(ChartCode::kAxisGrid)) {
    axis->grid_sent = true;
    CopyWords(call, &axis->grid);
  } else if (code == Code(ChartCode::kItemBegin)) {
    // Each item begin adds a label, even if no content follows, so an empty item still shows up in
    // the output. label_open then lets StepLabel fill this last entry until the item ends.
    axis->labels.emplace_back();
    axis->label_open = true;
  } else if (code == Code(ChartCode::kItemEnd)) {
    axis->label_open = false;
  }
}

void StepAxisAttribute(uint32_t code, const RecordedCall& call, ViewChartAxis* axis) {
  for (std::size_t i = 0; i < kScaleCodes.size(); ++i) {
    // A value shorter than the 8 bytes of a double is ignored, which leaves the scale entry as it
    // was: not sent, or holding an earlier value.
    if (code != Code(kScaleCodes[i]) || call.value.size() < 8) continue;
    axis->scale_sent[i] = true;
    // The value is a plain byte buffer, so the double is copied out of it rather than read through
    // a cast pointer, which could break alignment and aliasing rules.
    std::memcpy(&axis->scale[i], call.value.data(), 8);
  }
  for (std::size_t i = 0; i < kPenCodes.size(); ++i) {
    if (code != Code(kPenCodes[i])) continue;
    axis->pen_sent[i] = true;
    // A repeated pen attribute goes into the same slot, so the list does not grow with the number
    // of calls.
    CopyWords(call, &axis->pens[i]);
  }
  switch (code) {
    case Code(ChartCode::kValueAxisPosition):
      axis->position_sent = true;
      axis->position = Word(call);
      break;
    case Code(ChartCode::kAxisFlags):
      axis->flags_sent = true;
      axis->flags = Word(call);
      break;
    case Code(ChartCode::kMajorTicks):
      axis->major_sent = true;
      axis->major = Word(call);
      break;
    case Code(ChartCode::kMinorTicks):
      axis->minor_sent = true;
      axis->minor = Word(call);
      break;
    case Code(ChartCode::kTickLabelFormat):
      axis->format_sent = true;
      axis->format = Word(call);
      break;
    default:
      break;
  }
}

// A call inside an open tick-label item.
void StepLabel(const RecordedCall& call, uint32_t charset, ViewAxisLabel* label) {
  switch (call.id) {
    case kSoEmitChar:
      // Characters may come in several calls and are joined in order. The character set is
      // overwritten each time, so the whole text is later decoded with the one in force at the
      // last call.
      label->units.insert(label->units.end(), call.units.begin(), call.units.end());
      label->charset = charset;
      break;
    case kSoCellReference:
      // Only a value of exactly the size of ChartCellRef is copied; another length adds no
      // reference.
      if (call.value.size() == sizeof(ChartCellRef)) {
        ChartCellRef ref;
        std::memcpy(&ref, call.value.data(), sizeof ref);
        label->refs.push_back(ref);
      }
      break;
    case kSoSetFont:
      label->font_sent = true;
      label->font = call.words[0];
      break;
    case kSoSetTextColor:
      label->colour_sent = true;
      label->colour_which = call.words[0];
      label->colour = call.words[1];
      break;
    default:
      break;
  }
}

std::string Number(double value) {
  char text[40];
  // 17 significant digits are enough to read back the same double, so 0.1 prints as
  // 0.10000000000000001. The longest result, with sign, point and exponent, is 24 characters and
  // fits the buffer.
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// JSON has no NaN or infinity, and null already says "not sent": a scale value
// that is not finite goes out as a string, so the file stays readable and the
// value is still told apart.
std::string JsonNumber(double value) {
  if (std::isfinite(value)) return Number(value);
  // NaN has to be tested first: it compares false with 0 and would otherwise come out as "-inf".
  // The quotes are part of the returned text.
  return std::isnan(value) ? "\"nan\"" : value > 0 ? "\"inf\"" : "\"-inf\"";
}

// The grid summary is six words: the first two are written as "kind" and "lines", the last four
// are the pen. A grid of 1, 2, 3, 4, 5, 6 gives the pen 3, 4, 5, 6.
std::array<uint32_t, 4> GridPen(const ViewChartAxis& axis) {
  return {axis.grid[2], axis.grid[3], axis.grid[4], axis.grid[5]};
}

std::string LabelText(const ViewChart& chart, const ViewAxisLabel& label) {
  std::string out;
  // References take precedence: if an item brought both references and characters, only the
  // references are shown. LabelJson makes the same choice.
  if (!label.refs.empty()) {
    for (const ChartCellRef& ref : label.refs)
      out += (out.empty() ? "" : " ") + ViewChartRefText(chart, ref);
  } else if (!label.units.empty()) {
    out = "\"" + CharsToUtf8(label.charset, label.units) + "\"";
  } else {
    out = "(no text)";
  }
  if (label.font_sent) out += ", font " + std::to_string(label.font);
  if (label.colour_sent)
    out += ", colour " + std::to_string(label.colour_which) + "/" + Hex(label.colour);
  return out;
}

// Single words that did not come print as "-", while scale values, pens and the grid are left out.
// An axis of kind 0 that only got type 2 gives "axis 0: type 2, position -, flags -, ticks -/-,
// format -".
std::string AxisText(const ViewChart& chart, const ViewChartAxis& axis) {
  auto word = [](bool sent, uint32_t value) { return sent ? std::to_string(value) : "-"; };
  std::string out = "  axis " + std::to_string(axis.kind) + ": type " +
                    word(axis.type_sent, axis.type) + ", position " +
                    word(axis.position_sent, axis.position) + ", flags " +
                    (axis.flags_sent ? Hex(axis.flags) : std::string("-")) + ", ticks " +
                    word(axis.major_sent, axis.major) + "/" + word(axis.minor_sent, axis.minor);
  for (std::size_t i = 0; i < axis.scale.size(); ++i)
    if (axis.scale_sent[i]) out += std::string(", ") + kScaleNames[i] + " " + Number(axis.scale[i]);
  out += ", format " + (axis.format_sent ? Hex(axis.format) : std::string("-")) + "\n";
  for (std::size_t i = 0; i < axis.pens.size(); ++i)
    if (axis.pen_sent[i])
      out += std::string("    ") + kPenNames[i] + " " + HexWords(axis.pens[i]) + "\n";
  if (axis.grid_sent) out += "    grid " + HexWords(axis.grid) + "\n";
  for (const ViewAxisLabel& label : axis.labels)
    out += "    label " + LabelText(chart, label) + "\n";
  return out;
}

// Either branch leaves the object open after its first member, so that font and colour can follow;
// the closing brace is added on return.
std::string LabelJson(const ViewChart& chart, const ViewAxisLabel& label) {
  std::string out;
  if (!label.refs.empty()) {
    out = "{\"refs\":[";
    for (std::size_t i = 0; i < label.refs.size(); ++i)
      out += (i > 0 ? "," : "") + ViewChartRefJson(chart, label.refs[i]);
    out += "]";
  } else {
    out = "{\"text\":" + (label.units.empty()
                              ? std::string("null")
                              : ViewJsonQuote(CharsToUtf8(label.charset, label.units)));
  }
  out += ",\"font\":" + (label.font_sent ? std::to_string(label.font) : std::string("null"));
  out += ",\"colour\":" + (label.colour_sent ? "[" + std::to_string(label.colour_which) + "," +
                                                   std::to_string(label.colour) + "]"
                                             : std::string("null"));
  return out + "}";
}

// Unlike the text form, every member is written for every axis, with null for what was not sent,
// so a reader finds the same keys each time.
std::string AxisJson(const ViewChart& chart, const ViewChartAxis& axis) {
  auto word = [](bool sent, uint32_t value) { return sent ? std::to_string(value) : "null"; };
  std::string out = "{\"kind\":" + std::to_string(axis.kind) +
                    ",\"type\":" + word(axis.type_sent, axis.type) +
                    ",\"position\":" + word(axis.position_sent, axis.position);
  for (std::size_t i = 0; i < axis.scale.size(); ++i)
    out += std::string(",\"") + kScaleNames[i] +
           "\":" + (axis.scale_sent[i] ? JsonNumber(axis.scale[i]) : std::string("null"));
  out += ",\"flags\":" + word(axis.flags_sent, axis.flags) +
         ",\"major_ticks\":" + word(axis.major_sent, axis.major) +
         ",\"minor_ticks\":" + word(axis.minor_sent, axis.minor);
  for (std::size_t i = 0; i < axis.pens.size(); ++i)
    out += std::string(",\"") + kPenNames[i] + "\":" + JsonWords(axis.pen_sent[i], axis.pens[i]);
  out += ",\"grid\":";
  if (axis.grid_sent) {
    out += "{\"kind\":" + std::to_string(axis.grid[0]) +
           ",\"lines\":" + std::to_string(axis.grid[1]) +
           ",\"pen\":" + JsonWords(true, GridPen(axis)) + "}";
  } else {
    out += "null";
  }
  out += ",\"format\":" + word(axis.format_sent, axis.format) + ",\"labels\":[";
  for (std::size_t i = 0; i < axis.labels.size(); ++i)
    out += (i > 0 ? "," : "") + LabelJson(chart, axis.labels[i]);
  return out + "]}";
}

}  // namespace

void ViewAxesStep(const RecordedCall& call, ViewChart* chart) {
  const bool chart_call = call.id == kSoChartObject || call.id == kSoChartAttribute;
  // Word 0 is a chart code only in the two chart calls. For other calls the code stays 0, so their
  // first word can't be mistaken for one.
  const uint32_t code = chart_call ? call.words[0] : 0;
  // Handled before OpenAxis, which would give the call to the axis before it or to none.
  if (call.id == kSoChartObject && code == Code(ChartCode::kAxisBegin)) {
    ViewChartAxis axis;
    axis.kind = Word(call);
    chart->axes.push_back(axis);
    return;
  }
  // The close of an axis has left the open objects already.
  if (call.id == kSoChartObject && code == Code(ChartCode::kAxisEnd)) {
    // Ends a label whose item end did not come. It must happen here because OpenAxis no longer
    // finds an axis that has left the open objects.
    if (!chart->axes.empty()) chart->axes.back().label_open = false;
    return;
  }
  ViewChartAxis* axis = OpenAxis(chart);
  if (axis == nullptr) return;
  if (call.id == kSoChartObject) {
    StepAxisObject(code, call, axis);
  } else if (call.id == kSoChartAttribute) {
    // Attributes go to the axis even while a label is open; only calls that are not chart calls
    // reach the label.
    StepAxisAttribute(code, call, axis);
  } else if (axis->label_open && !axis->labels.empty()) {
    StepLabel(call, chart->charset, &axis->labels.back());
  }
}

std::string ViewAxesText(const ViewChart& chart) {
  std::string out;
  for (const ViewChartAxis& axis : chart.axes) out += AxisText(chart, axis);
  return out;
}

std::string ViewAxesJson(const ViewChart& chart) {
  std::string out = ",\"axes\":[";
  for (std::size_t i = 0; i < chart.axes.size(); ++i)
    out += (i > 0 ? "," : "") + AxisJson(chart, chart.axes[i]);
  return out + "]";
}

}  // namespace host
