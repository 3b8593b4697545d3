#include "host/trace_view_chart_series.h"

#include <cstring>

#include "host/trace_text.h"
#include "host/trace_view.h"
#include "host/trace_view_chart.h"

namespace host {
namespace {

constexpr uint32_t kCategories = 0x481;
constexpr uint32_t kCategoryValues = 0x483;
constexpr uint32_t kCategoryLabels = 0x485;
constexpr uint32_t kItem = 0x400;
constexpr uint32_t kCategoryNumber = 14;
constexpr uint32_t kNumberFormatAttribute = 92;
constexpr uint32_t kLineBreak = 5;

// The category list whose item the open objects end in (`open` ends with
// the item, its parent before it), or null.
std::vector<ViewCategoryItem>* CategoryList(ViewChart* chart) {
  const std::vector<uint32_t>& open = chart->open;
  if (open.size() < 2 || open.back() != kItem) return nullptr;
  const uint32_t parent = open[open.size() - 2];
  if (parent == kCategoryValues) return &chart->categories.values;
  if (parent == kCategoryLabels) return &chart->categories.labels;
  return nullptr;
}

void StepCategoryItem(const RecordedCall& call, ViewCategoryItem* item, uint32_t charset) {
  switch (call.id) {
    case kSoCellValue:
      if (call.words[0] == kCategoryNumber && call.value.size() >= 4) {
        item->number_sent = true;
        std::memcpy(&item->number, call.value.data(), sizeof item->number);
      }
      return;
    case kSoSetAttribute:
      if (call.words[0] == kNumberFormatAttribute) {
        item->format_sent = true;
        item->format = call.words[2];
      }
      return;
    case kSoEmitChar:
      if (item->units.empty()) item->charset = charset;
      item->units.insert(item->units.end(), call.units.begin(), call.units.end());
      return;
    case kSoCellReference:
      if (call.value.size() != sizeof(ChartCellRef)) return;
      if (!item->level_open) item->levels.emplace_back();
      item->level_open = true;
      item->levels.back().emplace_back();
      std::memcpy(&item->levels.back().back(), call.value.data(), sizeof(ChartCellRef));
      return;
    case kSoEmitControl:
      if (call.words[0] == kLineBreak) item->level_open = false;
      return;
    default:
      return;
  }
}

void StepCategories(const RecordedCall& call, ViewChart* chart) {
  if (call.id == kSoChartObject && call.words[0] == kCategories) chart->categories.present = true;
  std::vector<ViewCategoryItem>* list = CategoryList(chart);
  if (list == nullptr) return;
  // The item this call opened, or the one it stands in.
  if (call.id == kSoChartObject && call.words[0] == kItem) {
    list->emplace_back();
    return;
  }
  if (!list->empty()) StepCategoryItem(call, &list->back(), chart->charset);
}

std::string LevelsText(const ViewChart& chart, const ViewCategoryItem& item) {
  std::string out;
  for (const std::vector<ChartCellRef>& level : item.levels) {
    out += out.empty() ? "" : " / ";
    for (std::size_t i = 0; i < level.size(); ++i)
      out += (i > 0 ? " " : "") + ViewChartRefText(chart, level[i]);
  }
  return out;
}

std::string CategoryItemText(const ViewChart& chart, const ViewCategoryItem& item) {
  std::string out;
  if (item.number_sent) out += " number " + std::to_string(item.number);
  if (item.format_sent) out += " format " + std::to_string(item.format);
  if (!item.levels.empty()) out += " " + LevelsText(chart, item);
  if (!item.units.empty()) out += " \"" + CharsToUtf8(item.charset, item.units) + "\"";
  return out.empty() ? " -" : out;
}

std::string CategoryItemJson(const ViewChart& chart, const ViewCategoryItem& item) {
  auto word = [](bool sent, uint32_t value) { return sent ? std::to_string(value) : "null"; };
  std::string out = "{\"number\":" + word(item.number_sent, item.number) +
                    ",\"format\":" + word(item.format_sent, item.format) + ",\"text\":" +
                    (item.units.empty() ? std::string("null")
                                        : ViewJsonQuote(CharsToUtf8(item.charset, item.units))) +
                    ",\"levels\":[";
  for (std::size_t l = 0; l < item.levels.size(); ++l) {
    out += l > 0 ? ",[" : "[";
    for (std::size_t r = 0; r < item.levels[l].size(); ++r)
      out += (r > 0 ? "," : "") + ViewChartRefJson(chart, item.levels[l][r]);
    out += "]";
  }
  return out + "]}";
}

std::string CategoryListJson(const ViewChart& chart, const std::vector<ViewCategoryItem>& list) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i)
    out += (i > 0 ? "," : "") + CategoryItemJson(chart, list[i]);
  return out + "]";
}

std::string CategoriesText(const ViewChart& chart) {
  const ViewChartCategories& c = chart.categories;
  if (!c.present) return "";
  std::string out = "  categories: values " + std::to_string(c.values.size()) + ", labels " +
                    std::to_string(c.labels.size()) + "\n";
  for (std::size_t i = 0; i < c.values.size(); ++i)
    out += "    value " + std::to_string(i) + ":" + CategoryItemText(chart, c.values[i]) + "\n";
  for (std::size_t i = 0; i < c.labels.size(); ++i)
    out += "    label " + std::to_string(i) + ":" + CategoryItemText(chart, c.labels[i]) + "\n";
  return out;
}

}  // namespace

void ViewSeriesStep(const RecordedCall& call, ViewChart* chart) { StepCategories(call, chart); }

std::string ViewSeriesText(const ViewChart& chart) { return CategoriesText(chart); }

std::string ViewSeriesJsonMembers(const ViewChart&, std::size_t) { return ""; }

std::string ViewCategoriesJson(const ViewChart& chart) {
  const ViewChartCategories& c = chart.categories;
  if (!c.present) return ",\"categories\":null";
  return ",\"categories\":{\"values\":" + CategoryListJson(chart, c.values) +
         ",\"labels\":" + CategoryListJson(chart, c.labels) + "}";
}

}  // namespace host
