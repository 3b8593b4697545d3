/*
 * Collects the data of a chart's series and its categories from the recorded calls, and writes
 * both as text or JSON. ViewSeriesStep hands each call to two independent collectors, which look
 * at chart->open to decide whether the call is theirs. The series collector fills the last entry
 * of chart->series and adds no entries itself, so the caller must have added the series first. The
 * category collector creates its own items in chart->categories. Both need chart->open to include
 * an object already when the call that opens it arrives here.
 */
#include "host/trace_view_chart_series.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/trace_text.h"
#include "host/trace_view.h"
#include "host/trace_view_chart.h"

namespace host {
namespace {

// ---- The series' data -------------------------------------------------

bool IsOpen(const ViewChart& chart, uint32_t code) {
  // Finds the code at any depth, so it also holds while other objects are open inside that one.
  for (uint32_t open : chart.open)
    if (open == code) return true;
  return false;
}

std::vector<uint32_t> Words(const std::vector<uint8_t>& value) {
  std::vector<uint32_t> out;
  // Only whole words are taken: a value of 10 bytes gives two words and the last two bytes are
  // dropped. An empty value gives an empty list.
  for (std::size_t i = 0; i + 4 <= value.size(); i += 4) {
    uint32_t word = 0;
    std::memcpy(&word, value.data() + i, 4);
    out.push_back(word);
  }
  return out;
}

void SeriesAttribute(const RecordedCall& call, ViewChartSeries* s) {
  const std::vector<uint32_t> words = Words(call.value);
  // A value with no whole word counts as 0, and the attribute is still marked as sent.
  const uint32_t word = words.empty() ? 0 : words[0];
  switch (call.words[0]) {
    case 0x473:
      s->flags_sent = true, s->flags = word;
      break;
    case 0x476:
      s->axis_group_sent = true, s->axis_group = word;
      break;
    case 0x48C:
      s->label_format_sent = true, s->label_format = word;
      break;
    case 0x477:
      s->label_flags_sent = true, s->label_flags = word;
      break;
    case 0x48A:
      s->label_font_sent = true, s->label_font = word;
      break;
    case 0x48B:
      // Point fonts add up, one for each call in call order, while the other attributes keep only
      // their latest value.
      s->point_fonts.push_back(word);
      break;
    case 0x47A:
      // The three word lists have no sent flag. The writers take an empty list as not sent, so an
      // attribute with an empty value looks the same as none.
      s->pen = words;
      break;
    case 0x47B:
      s->fill = words;
      break;
    case 0x475:
      s->marker = words;
      break;
    default:
      break;
  }
}

void SeriesDataStep(const RecordedCall& call, ViewChart* chart) {
  if (chart->series.empty() || !IsOpen(*chart, 0x470)) return;
  ViewChartSeries& s = chart->series.back();
  // Only attributes directly in the series object are its own. With another object open inside it,
  // the innermost code differs and the call goes on to the checks below. The list can't be empty
  // here, since 0x470 was just found in it.
  if (call.id == kSoChartAttribute && chart->open.back() == 0x470) {
    SeriesAttribute(call, &s);
    return;
  }
  if (!IsOpen(*chart, 0x47C)) return;
  // The values' number format goes inside the values object; a 0x48C in the
  // series object itself is a data label's.
  if (call.id == kSoChartAttribute && chart->open.back() == 0x47C && call.words[0] == 0x48C) {
    const std::vector<uint32_t> words = Words(call.value);
    s.format_sent = true, s.value_format = words.empty() ? 0 : words[0];
    return;
  }
  // A call that fits neither form below adds nothing, so positions in the list count accepted
  // values only: if the second of three is refused, the third ends up at index 1.
  ViewChartValue value;
  if (call.id == kSoCellReference && call.value.size() == sizeof value.ref) {
    value.is_ref = true;
    std::memcpy(&value.ref, call.value.data(), sizeof value.ref);
    s.values.push_back(value);
  } else if (call.id == kSoCellValue && call.words[0] == 4 && call.value.size() >= 8) {
    std::memcpy(&value.number, call.value.data(), 8);
    s.values.push_back(value);
  }
}

std::string Number(double value) {
  // JSON has no NaN or infinity. The text lines use this function too, so such a value reads null
  // there as well.
  if (!std::isfinite(value)) return "null";
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string Hex(uint32_t word) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", word);
  return text;
}

// The hex form is for the text view and the decimal form is valid JSON: the words 1 and 255 give
// [0x1 0xFF] or [1,255].
std::string WordList(const std::vector<uint32_t>& words, bool hex) {
  std::string out = "[";
  for (std::size_t i = 0; i < words.size(); ++i)
    out += (i == 0 ? "" : hex ? " " : ",") + (hex ? Hex(words[i]) : std::to_string(words[i]));
  return out + "]";
}

std::string ValuesText(const ViewChart& chart, const ViewChartSeries& s) {
  std::string out = "[";
  for (std::size_t i = 0; i < s.values.size(); ++i) {
    const ViewChartValue& v = s.values[i];
    out += (i == 0 ? "" : " ") + (v.is_ref ? ViewChartRefText(chart, v.ref) : Number(v.number));
  }
  return out + "]";
}

std::string SeriesDataText(const ViewChart& chart) {
  std::string out;
  for (const ViewChartSeries& s : chart.series) {
    if (s.type == 257 || s.type == 258) continue;  // pie slices, shown with the pie
    // Axis group and flags are printed whether or not they were sent; only the JSON tells the two
    // cases apart.
    out += "  series " + std::to_string(s.id) + ": axis group " + std::to_string(s.axis_group) +
           ", flags " + Hex(s.flags) + ", values " + ValuesText(chart, s);
    if (s.format_sent) out += ", format " + Hex(s.value_format);
    if (!s.pen.empty()) out += ", pen " + WordList(s.pen, true);
    if (!s.fill.empty()) out += ", fill " + WordList(s.fill, true);
    if (!s.marker.empty()) out += ", marker " + WordList(s.marker, true);
    if (s.label_flags_sent) out += ", labels " + std::to_string(s.label_flags);
    if (s.label_format_sent) out += ", label format " + Hex(s.label_format);
    // Point fonts appear in the text only together with a label font, whereas the JSON lists them
    // in any case.
    if (s.label_font_sent)
      out += ", label font " + Hex(s.label_font) + " points " + WordList(s.point_fonts, true);
    out += "\n";
  }
  return out;
}

// Returns members without braces, each led by a comma, so the caller must be inside an object that
// already has a member. No series type is left out here, unlike in the text.
std::string SeriesDataJson(const ViewChart& chart, const ViewChartSeries& s) {
  const auto word_or_null = [](bool sent, uint32_t word) {
    return sent ? std::to_string(word) : std::string("null");
  };
  std::string values = "[";
  for (std::size_t i = 0; i < s.values.size(); ++i) {
    const ViewChartValue& v = s.values[i];
    values += (i == 0 ? "" : ",") + (v.is_ref ? ViewChartRefJson(chart, v.ref) : Number(v.number));
  }
  values += "]";
  const auto list_or_null = [](const std::vector<uint32_t>& words) {
    return words.empty() ? std::string("null") : WordList(words, false);
  };
  return ",\"flags\":" + word_or_null(s.flags_sent, s.flags) +
         ",\"axis_group\":" + word_or_null(s.axis_group_sent, s.axis_group) +
         ",\"values\":" + values +
         ",\"value_format\":" + word_or_null(s.format_sent, s.value_format) +
         ",\"pen\":" + list_or_null(s.pen) + ",\"fill\":" + list_or_null(s.fill) +
         ",\"marker\":" + list_or_null(s.marker) +
         ",\"label_flags\":" + word_or_null(s.label_flags_sent, s.label_flags) +
         ",\"label_format\":" + word_or_null(s.label_format_sent, s.label_format) +
         ",\"label_font\":" + word_or_null(s.label_font_sent, s.label_font) +
         ",\"point_fonts\":" + WordList(s.point_fonts, false);
}

// ---- The categories ------------------------------------------------------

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
  // An item needs a parent before it in the list. With 0x481, 0x483, 0x400 open the parent is
  // 0x483, so the item belongs to the values; under 0x485 it is a label. An item under another
  // parent, such as an axis, gives null.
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
      // The character set is fixed by the first characters of the item; later calls add text but
      // don't change it.
      if (item->units.empty()) item->charset = charset;
      item->units.insert(item->units.end(), call.units.begin(), call.units.end());
      return;
    case kSoCellReference:
      if (call.value.size() != sizeof(ChartCellRef)) return;
      // References in a row share a level until a line break closes it. Two references, a break
      // and a third give two levels, the first with two entries and the second with one.
      if (!item->level_open) item->levels.emplace_back();
      item->level_open = true;
      item->levels.back().emplace_back();
      std::memcpy(&item->levels.back().back(), call.value.data(), sizeof(ChartCellRef));
      return;
    case kSoEmitControl:
      // The break only closes the level. The next one is made when a reference arrives, so a
      // trailing or repeated break leaves no empty level behind.
      if (call.words[0] == kLineBreak) item->level_open = false;
      return;
    default:
      return;
  }
}

void StepCategories(const RecordedCall& call, ViewChart* chart) {
  if (call.id == kSoChartObject && call.words[0] == kCategories) chart->categories.present = true;
  // For an item begin this works only if the caller has already put the new item at the end of
  // chart->open; otherwise the list is null and the item is lost.
  std::vector<ViewCategoryItem>* list = CategoryList(chart);
  if (list == nullptr) return;
  // The item this call opened, or the one it stands in.
  if (call.id == kSoChartObject && call.words[0] == kItem) {
    // Added even if no content follows, so the indexes in the output count all items of the list.
    list->emplace_back();
    return;
  }
  if (!list->empty()) StepCategoryItem(call, &list->back(), chart->charset);
}

std::string LevelsText(const ViewChart& chart, const ViewCategoryItem& item) {
  std::string out;
  for (const std::vector<ChartCellRef>& level : item.levels) {
    // Levels are parted by a slash and references within a level by a space, as in "A B / C" for
    // the levels A, B and C.
    out += out.empty() ? "" : " / ";
    for (std::size_t i = 0; i < level.size(); ++i)
      out += (i > 0 ? " " : "") + ViewChartRefText(chart, level[i]);
  }
  return out;
}

// Each part brings its own leading space, because the caller puts the result straight after a
// colon. An item with nothing in it gives " -".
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
  // Levels stay nested, so their borders survive: [[A,B],[C]]. An item without references gets an
  // empty array, not null.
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
  // Without a category object the text has no line at all; one that came but holds no items still
  // prints its two zero counts.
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

void ViewSeriesStep(const RecordedCall& call, ViewChart* chart) {
  // Both run for every call, as neither reports whether it used it. They write to separate parts
  // of the chart, so their order does not matter.
  SeriesDataStep(call, chart);
  StepCategories(call, chart);
}

std::string ViewSeriesText(const ViewChart& chart) {
  return SeriesDataText(chart) + CategoriesText(chart);
}

std::string ViewSeriesJsonMembers(const ViewChart& chart, std::size_t index) {
  // An index past the last series gives an empty string, which adds no members to the caller's
  // object.
  return index < chart.series.size() ? SeriesDataJson(chart, chart.series[index]) : "";
}

std::string ViewCategoriesJson(const ViewChart& chart) {
  const ViewChartCategories& c = chart.categories;
  if (!c.present) return ",\"categories\":null";
  return ",\"categories\":{\"values\":" + CategoryListJson(chart, c.values) +
         ",\"labels\":" + CategoryListJson(chart, c.labels) + "}";
}

}  // namespace host
