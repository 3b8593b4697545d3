#include "host/trace_view_chart_texts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/common/host_records.h"
#include "core/common/so_attributes.h"
#include "core/common/so_codes.h"
#include "filter/chart/chart_codes.h"
#include "host/trace_text.h"
#include "host/trace_view.h"
#include "host/trace_view_chart.h"

namespace host {
namespace {

constexpr uint32_t kTextBegin = static_cast<uint32_t>(xl::ChartCode::kTextBegin);
constexpr uint32_t kAlignmentAttribute = 12;

bool ItemOpen(const ViewChart& chart) {
  return !chart.text_items.empty() &&
         std::find(chart.open.begin(), chart.open.end(), kTextBegin) != chart.open.end();
}

void AddUnits(const std::vector<uint32_t>& units, const ViewChart& chart, ViewChartTextItem* item) {
  if (item->units.empty()) item->charset = chart.charset;
  item->units.insert(item->units.end(), units.begin(), units.end());
}

std::string HexWord(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

std::string TextOf(const ViewChartTextItem& item) { return CharsToUtf8(item.charset, item.units); }

bool HasText(const ViewChartTextItem& item) { return item.text_ended || !item.units.empty(); }

std::string FontText(const ViewChartTextItem& item) {
  std::string out = item.font_sent ? std::to_string(item.font) : "-";
  if (item.font_name_sent) out += " \"" + item.font_name + "\"";
  return out;
}

}  // namespace

void ViewTextItemsStep(const RecordedCall& call, ViewChart* chart) {
  if (call.id == kSoChartObject && call.words[0] == kTextBegin) {
    ViewChartTextItem item;
    ChartTextItemInfo info{};
    if (call.value.size() == sizeof info) {
      std::memcpy(&info, call.value.data(), sizeof info);
      item.kind = info.kind;
      item.rect = {info.frame.left, info.frame.top, info.frame.right, info.frame.bottom};
    }
    chart->text_items.push_back(item);
    return;
  }
  if (!ItemOpen(*chart)) return;
  ViewChartTextItem& item = chart->text_items.back();
  switch (call.id) {
    case kSoSetAttribute:
      if (call.words[0] == kAlignmentAttribute) {
        item.alignment_sent = true;
        item.alignment = call.words[1];
      }
      break;
    case kSoSetFont:
      item.font_sent = true;
      item.font = call.words[0];
      break;
    case kSoSetFontByName:
      item.font_name_sent = true;
      item.font_name = CharsToUtf8(chart->charset, call.units);
      break;
    case kSoSetFontSize:
      item.size_sent = true;
      item.size = call.words[0];
      break;
    case kSoSetTextColor:
      item.colour_sent = true;
      item.colour_which = call.words[0];
      item.colour = call.words[1];
      break;
    case kSoEmitChar:
      AddUnits(call.units, *chart, &item);
      break;
    case kSoEmitControl:
      if (call.words[0] == kControlLineBreak) AddUnits({0x0A}, *chart, &item);
      if (call.words[0] == kControlTab) AddUnits({0x09}, *chart, &item);
      if (call.words[0] == kControlEndOfText) item.text_ended = true;
      break;
    default:
      break;
  }
}

std::string ViewTextItemsText(const ViewChart& chart) {
  std::string out;
  for (const ViewChartTextItem& item : chart.text_items) {
    out += "  text item: kind " + std::to_string(item.kind) + ", rect " +
           std::to_string(item.rect[0]) + " " + std::to_string(item.rect[1]) + " " +
           std::to_string(item.rect[2]) + " " + std::to_string(item.rect[3]) + ", alignment " +
           (item.alignment_sent ? HexWord(item.alignment) : "-") + ", font " + FontText(item) +
           ", size " + (item.size_sent ? std::to_string(item.size) : "-") + ", colour " +
           (item.colour_sent ? std::to_string(item.colour_which) + "/" + HexWord(item.colour)
                             : std::string("-")) +
           ", text " + (HasText(item) ? ViewJsonQuote(TextOf(item)) : "-") + "\n";
  }
  return out;
}

std::string ViewTextItemsJson(const ViewChart& chart) {
  auto word = [](bool sent, uint32_t value) { return sent ? std::to_string(value) : "null"; };
  std::string out = ",\"text_items\":[";
  for (std::size_t i = 0; i < chart.text_items.size(); ++i) {
    const ViewChartTextItem& item = chart.text_items[i];
    out += (i > 0 ? "," : "") + std::string("{\"kind\":") + std::to_string(item.kind) +
           ",\"rect\":[" + std::to_string(item.rect[0]) + "," + std::to_string(item.rect[1]) + "," +
           std::to_string(item.rect[2]) + "," + std::to_string(item.rect[3]) + "]" +
           ",\"alignment\":" + word(item.alignment_sent, item.alignment) +
           ",\"font\":" + word(item.font_sent, item.font) +
           ",\"font_name\":" + (item.font_name_sent ? ViewJsonQuote(item.font_name) : "null") +
           ",\"size\":" + word(item.size_sent, item.size) + ",\"colour\":" +
           (item.colour_sent
                ? "[" + std::to_string(item.colour_which) + "," + std::to_string(item.colour) + "]"
                : std::string("null")) +
           ",\"text\":" + (HasText(item) ? ViewJsonQuote(TextOf(item)) : "null") + "}";
  }
  return out + "]";
}

}  // namespace host
