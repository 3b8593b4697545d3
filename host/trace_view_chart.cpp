/*
 * Rebuilds one chart from a section's recorded calls and prints it as text or JSON. ViewChartStep
 * takes the calls in recorded order; StepMain sorts them by id and passes chart objects to
 * StepObject and attributes to StepAttribute, then the series, axes and text item steps see the
 * same call. All state lives in the ViewChart: the stack of open codes, a "sent" flag beside many
 * values, and the first problem found. ViewChartFinish must run after the last call, because it
 * adds the problems that only an absence shows, and the printers take an empty problem to mean a
 * whole chart.
 */
#include "host/trace_view_chart.h"

#include <cstring>

#include "core/common/so_attributes.h"
#include "core/common/so_checkpoints.h"
#include "filter/chart/chart_codes.h"
#include "host/trace_text.h"
#include "host/trace_view.h"

namespace host {
namespace {

using xl::ChartCode;

// Being constexpr, it can stand in the case labels of StepAttribute as well as in the table below.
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

// Reads word `index`, counted from 0, of the call's payload. A payload too short for that word
// gives 0, so a caller that must tell a missing word from a real zero has to check the size
// itself. Word 2, for example, needs at least 12 bytes. The copy through memcpy puts no alignment
// demand on the payload.
uint32_t Word(const RecordedCall& call, std::size_t index = 0) {
  uint32_t word = 0;
  if (call.value.size() >= (index + 1) * 4) std::memcpy(&word, call.value.data() + index * 4, 4);
  return word;
}

// Upper-case digits without padding, so 1040 becomes "0x410". The longest result is "0x" with
// eight digits and the terminator, 11 of the 16 bytes.
std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

// The first problem stands and later ones are dropped, so the order in which checks run decides
// which one the views report.
void Problem(ViewChart* chart, const std::string& what) {
  if (chart->problem.empty()) chart->problem = what;
}

// Matched against the first word of the open and close tag calls; other tag classes leave the text
// styles alone.
constexpr uint32_t kChartStyleClass = 0xA008001C;
// These two series types start the slice counting in StepAttribute. kExplosionValue below is the
// first word of a cell value call that carries an explosion, and it counts only while type 257 is
// current.
constexpr uint32_t kSliceFormats = 258;
constexpr uint32_t kSliceExplosions = 257;
constexpr uint32_t kExplosionValue = 14;

// Fills all N words. Those beyond the payload's end become 0 rather than keeping an earlier value:
// 12 bytes copied into a four-word pen set words 0 to 2 and clear word 3.
template <std::size_t N>
void CopyWords(const RecordedCall& call, std::array<uint32_t, N>* words) {
  for (std::size_t i = 0; i < N; ++i) (*words)[i] = Word(call, i);
}

// The slice whose item is open in a pie pseudo-series, made when new.
ViewChartSlice* OpenSlice(ViewChart* chart) {
  // pseudo_items counts from 1, so 0 means that no item has opened yet and there is no slice to
  // give.
  if (chart->pseudo_type == 0 || chart->pseudo_items == 0) return nullptr;
  // The list only grows, because the pens and brushes of one pseudo-series and the explosions of
  // another meet in the same slices: item 3 of either type is slices[2]. A later resize can move
  // the slices, so the returned pointer is for immediate use.
  if (chart->slices.size() < chart->pseudo_items) chart->slices.resize(chart->pseudo_items);
  return &chart->slices[chart->pseudo_items - 1];
}

// An item (0x400) opens in the legend or in a pie pseudo-series.
void OpenItem(ViewChart* chart) {
  // The parent is the innermost open object. With nothing open it is 0, which matches neither
  // branch, and the item is ignored here.
  const uint32_t parent = chart->open.empty() ? 0 : chart->open.back();
  if (parent == Code(ChartCode::kLegendBegin)) {
    // The character set is copied now because the units are decoded only when the chart is
    // printed, when chart->charset may have changed.
    chart->legend.items.push_back(ViewChartEntry{chart->charset, {}, {}});
    chart->entry_open = true;
  } else if (parent == Code(ChartCode::kValuesBegin) && chart->pseudo_type != 0) {
    // Counts the item but makes no slice. OpenSlice does that when a pen, brush or explosion
    // comes, so trailing items without any of these leave no slice behind.
    ++chart->pseudo_items;
  }
}

void StepObject(uint32_t code, const RecordedCall& call, ViewChart* chart) {
  // Must run before the push further down: OpenItem looks at the top of `open` to find the item's
  // parent, and after the push it would find the item itself.
  if (code == Code(ChartCode::kItemBegin)) OpenItem(chart);
  if (code == Code(ChartCode::kItemEnd)) chart->entry_open = false;
  if (code == Code(ChartCode::kLegendBegin)) chart->legend.present = true;
  // Both ends of a series clear the pseudo-series state, so items in the next series are not
  // counted as slices until a new 257 or 258 comes.
  if (code == Code(ChartCode::kSeriesBegin) || code == Code(ChartCode::kSeriesEnd)) {
    chart->pseudo_type = 0;
    chart->pseudo_items = 0;
  }
  // This and the two groups below open no branch. If one comes again, its words are replaced
  // whole. The flag keeps a group sent with zeros apart from one never sent.
  if (code == Code(ChartCode::kBarInfo)) {
    chart->bar_sent = true;
    CopyWords(call, &chart->bar);
  }
  if (code == Code(ChartCode::kView3D)) {
    chart->view3d_sent = true;
    CopyWords(call, &chart->view3d);
  }
  if (code == Code(ChartCode::kPieInfo)) {
    chart->pie_sent = true;
    CopyWords(call, &chart->pie);
  }
  // chart_calls is still false during the first chart call, since StepMain sets it only after this
  // function returns.
  if (!chart->chart_calls && code != Code(ChartCode::kChartBegin))
    Problem(chart, "the first chart call is " + Hex(code) + ", not 0x410");
  // Tested before chart_closed is set below, so the chart's own close is not reported as coming
  // after itself.
  if (chart->chart_closed) Problem(chart, Hex(code) + " after the chart's close");
  if (Opens(code)) {
    chart->open.push_back(code);
    // Series are kept in opening order, with the id taken from the first payload word. The type
    // stays unsent until StepAttribute sees one.
    if (code == Code(ChartCode::kSeriesBegin)) chart->series.push_back({Word(call), false, 0});
  } else if (Closes(code)) {
    // A close must match the innermost object: 0x471 pops only when 0x470 is on top. On a mismatch
    // the stack is left as it is, so the unclosed object stays on top and the closes of the
    // objects around it fail too. Just the first of these failures is kept.
    if (chart->open.empty() || chart->open.back() != code - 1) {
      Problem(chart, Hex(code) + " closes " +
                         (chart->open.empty() ? std::string("nothing") : Hex(chart->open.back())));
    } else {
      chart->open.pop_back();
    }
    // Set even when the close did not match, so that chart calls after it still count as coming
    // after the end.
    if (code == Code(ChartCode::kChartEnd)) chart->chart_closed = true;
  }
}

// Attributes never change the stack of open objects. Codes without a case still go through the two
// checks on order, and the series, axes and text item steps see them afterwards.
void StepAttribute(uint32_t code, const RecordedCall& call, ViewChart* chart) {
  if (!chart->chart_calls) Problem(chart, "the first chart call is " + Hex(code) + ", not 0x410");
  if (chart->chart_closed) Problem(chart, Hex(code) + " after the chart's close");
  switch (code) {
    case Code(ChartCode::kPlotFrame):
      chart->plot_frame_sent = true;
      CopyWords(call, &chart->plot_frame);
      break;
    case Code(ChartCode::kLegendPosition):
      chart->legend.position_sent = true;
      chart->legend.position = Word(call);
      break;
    case Code(ChartCode::kLegendOrientation):
      chart->legend.orientation_sent = true;
      chart->legend.orientation = Word(call);
      break;
    case Code(ChartCode::kLegendPlacement):
      chart->legend.placement_sent = true;
      chart->legend.placement = Word(call);
      break;
    case Code(ChartCode::kLegendEntries):
      chart->legend.entries_sent = true;
      chart->legend.entries = Word(call);
      break;
    case Code(ChartCode::kSlicePen):
      // A pen or brush that comes outside a pseudo-series, or before its first item, has no slice
      // and is dropped without a problem.
      if (ViewChartSlice* slice = OpenSlice(chart); slice != nullptr) {
        slice->pen_sent = true;
        CopyWords(call, &slice->pen);
      }
      break;
    case Code(ChartCode::kSliceBrush):
      if (ViewChartSlice* slice = OpenSlice(chart); slice != nullptr) {
        slice->brush_sent = true;
        CopyWords(call, &slice->brush);
      }
      break;
    case Code(ChartCode::kChartVersion):
      chart->version_sent = true;
      chart->version = Word(call);
      break;
    case Code(ChartCode::kChartType):
      // A second type makes the chart not whole, yet its value replaces the first, so the views
      // show the last one sent. The flags below work the same way.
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
      // The series keeps the first type it is sent. Later ones do not change it, but they can
      // still switch the pseudo-series below.
      if (!chart->series.empty() && !chart->series.back().type_sent) {
        chart->series.back().type_sent = true;
        chart->series.back().type = Word(call);
      }
      // Each switch restarts the item count, so that the first item after 257 and the first after
      // 258 both mean slice 0. Other types leave the current pseudo-series as it is.
      if (Word(call) == kSliceFormats || Word(call) == kSliceExplosions) {
        chart->pseudo_type = Word(call);
        chart->pseudo_items = 0;
      }
      break;
    default:
      break;
  }
}

}  // namespace

// No opener in the table is another opener's code + 1. A new entry must keep to that, because
// StepObject tests for an opener first and would never treat such a code as a close.
bool ViewChartOpens(uint32_t code) {
  for (uint32_t opener : kOpeners)
    if (code == opener) return true;
  return false;
}

// Without the test for 0, the unsigned subtraction would wrap to 0xFFFFFFFF and be looked up as a
// code.
bool ViewChartCloses(uint32_t code) { return code != 0 && ViewChartOpens(code - 1); }

namespace {

// Selectors such as the object code or the tag class come in `words`, while record contents come
// in `value` and are read with Word or memcpy.
void StepMain(const RecordedCall& call, ViewChart* chart) {
  switch (call.id) {
    case kSoSetSectionAttr:
      if (call.words[0] == kSoSectionAttrChart) {
        chart->present = true;
        chart->attribute = call.words[1];
      }
      return;
    case kSoChartHeader:
      // Twelve words of four bytes. A payload of another size leaves header_sent false, and the
      // views then show no header.
      if (call.value.size() == 48) {
        chart->header_sent = true;
        std::memcpy(chart->header.data(), call.value.data(), 48);
      }
      return;
    case kSoChartObject:
    case kSoChartAttribute:
      // end_checkpoint is nonzero once checkpoint 3 or 2 has come. The call is still taken into
      // the chart after the problem is noted.
      if (chart->end_checkpoint != 0) Problem(chart, "a chart call after the section's end");
      if (call.id == kSoChartObject) {
        StepObject(call.words[0], call, chart);
      } else {
        StepAttribute(call.words[0], call, chart);
      }
      // Set last, so that the step above can still tell whether this was the first chart call.
      chart->chart_calls = true;
      return;
    case kSoCheckpoint:
      if (call.words[0] == kCheckpointEndOfSection || call.words[0] == kCheckpointEndOfFile)
        chart->end_checkpoint = call.words[0];
      return;
    case kSoEmitChar:
      // entry_open is set only after an entry is pushed, so back() exists whenever it is true. An
      // entry's text may come in several calls, whose units are joined in order.
      if (chart->entry_open)
        chart->legend.items.back().units.insert(chart->legend.items.back().units.end(),
                                                call.units.begin(), call.units.end());
      return;
    case kSoCellReference:
      // The size must match exactly, since the bytes are copied straight over the struct.
      if (chart->entry_open && call.value.size() == sizeof(ChartCellRef)) {
        ChartCellRef ref;
        std::memcpy(&ref, call.value.data(), sizeof ref);
        chart->legend.items.back().refs.push_back(ref);
      }
      return;
    case kSoCellValue:
      // Explosions count only under type 257. The same value kind elsewhere falls through to the
      // later steps of ViewChartStep.
      if (call.words[0] == kExplosionValue && chart->pseudo_type == kSliceExplosions) {
        if (ViewChartSlice* slice = OpenSlice(chart); slice != nullptr) {
          slice->explosion_sent = true;
          slice->explosion = Word(call);
        }
      }
      return;
    case kSoOpenTag:
      // A style is recorded only once the section is known to be a chart. While style_open is
      // true, text_styles is not empty, which the font, size and colour cases below rely on.
      if (call.words[0] == kChartStyleClass && chart->present) {
        chart->text_styles.push_back(ViewChartTextStyle{call.words[1]});
        chart->style_open = true;
      }
      return;
    case kSoCloseTag:
      if (call.words[0] == kChartStyleClass) chart->style_open = false;
      return;
    case kSoSetFont:
      if (chart->style_open) {
        chart->text_styles.back().font_sent = true;
        chart->text_styles.back().font = call.words[0];
      }
      return;
    case kSoSetFontSize:
      if (chart->style_open) {
        chart->text_styles.back().size_sent = true;
        chart->text_styles.back().size = call.words[0];
      }
      return;
    case kSoSetTextColor:
      // The style's last colour: a font's colour comes after the TEXT's.
      if (chart->style_open) {
        chart->text_styles.back().colour_sent = true;
        chart->text_styles.back().colour_which = call.words[0];
        chart->text_styles.back().colour = call.words[1];
      }
      return;
    default:
      return;
  }
}

}  // namespace

// The caller sets chart->charset before each call, because a legend entry copies it when it opens.
void ViewChartStep(const RecordedCall& call, ViewChart* chart) {
  StepMain(call, chart);
  // After the main step, so that `open` already holds an object this call
  // opened and no longer one it closed.
  ViewSeriesStep(call, chart);
  ViewAxesStep(call, chart);
  ViewTextItemsStep(call, chart);
}

void ViewChartFinish(ViewChart* chart) {
  // A section that never sent the chart attribute is not judged.
  if (!chart->present) return;
  // These checks run from the general to the particular. A chart section without chart calls lacks
  // the plot frame, version and type too, but "no chart object" comes first and is the one kept,
  // unless a step already noted a problem.
  if (!chart->chart_calls) Problem(chart, "no chart object");
  // Only the innermost open object is named. With 0x410 and 0x420 both open, the text is "0x420 is
  // never closed".
  if (!chart->open.empty()) Problem(chart, Hex(chart->open.back()) + " is never closed");
  if (!chart->plot_frame_sent) Problem(chart, "no plot frame (0x412)");
  if (!chart->version_sent) Problem(chart, "no 0x413");
  if (!chart->type_sent) Problem(chart, "no chart type (0x414)");
  if (!chart->flags_sent) Problem(chart, "no chart flags (0x415)");
  if (!chart->chart_closed) Problem(chart, "no chart close (0x411)");
  if (chart->end_checkpoint == 0) Problem(chart, "the section does not end with checkpoint 3 or 2");
}

namespace {

// The words 1 and 255 give "0x1 0xFF".
template <std::size_t N>
std::string HexWords(const std::array<uint32_t, N>& words) {
  std::string out;
  for (std::size_t i = 0; i < N; ++i) out += (i > 0 ? " " : "") + Hex(words[i]);
  return out;
}

// The words 1 and 255 give "[1,255]". Words never sent give null, so they stay distinct from a
// list of zeros.
template <std::size_t N>
std::string JsonWords(bool sent, const std::array<uint32_t, N>& words) {
  if (!sent) return "null";
  std::string out = "[";
  for (std::size_t i = 0; i < N; ++i) out += (i > 0 ? "," : "") + std::to_string(words[i]);
  return out + "]";
}

// The name of section `number`, or "#n" when no section had it.
std::string SectionName(const ViewChart& chart, uint32_t number, bool* known) {
  *known = number < chart.section_names.size();
  // Section numbers count from 0. With three names, number 2 is the last known one, and 3 gives
  // "#3" with `known` false.
  return *known ? chart.section_names[number] : "#" + std::to_string(number);
}

// Cell references win over text: once an entry has one, its units are not shown.
std::string EntryText(const ViewChart& chart, const ViewChartEntry& entry) {
  if (entry.refs.empty()) return "\"" + CharsToUtf8(entry.charset, entry.units) + "\"";
  std::string out;
  for (const ChartCellRef& ref : entry.refs)
    out += (out.empty() ? "" : " ") + ViewChartRefText(chart, ref);
  return out;
}

std::string LegendText(const ViewChart& chart) {
  const ViewChartLegend& l = chart.legend;
  auto word = [](bool sent, uint32_t value) { return sent ? std::to_string(value) : "-"; };
  // The entry count here is the word the chart sent. It is not compared with the number of entries
  // listed below it, so the two can differ.
  std::string out = "  legend: position " + word(l.position_sent, l.position) + ", orientation " +
                    word(l.orientation_sent, l.orientation) + ", placement " +
                    word(l.placement_sent, l.placement) + ", entries " +
                    word(l.entries_sent, l.entries) + "\n";
  for (const ViewChartEntry& entry : l.items) out += "    entry " + EntryText(chart, entry) + "\n";
  return out;
}

// Groups and frames never sent get no line, while a missing part inside a slice or a style shows
// as "-".
std::string GroupText(const ViewChart& chart) {
  std::string out;
  if (chart.bar_sent) out += "  bar spacing: " + HexWords(chart.bar) + "\n";
  if (chart.view3d_sent) out += "  3-d view: " + HexWords(chart.view3d) + "\n";
  if (chart.pie_sent) out += "  pie: " + HexWords(chart.pie) + "\n";
  for (std::size_t i = 0; i < chart.slices.size(); ++i) {
    const ViewChartSlice& slice = chart.slices[i];
    out += "    slice " + std::to_string(i) + ": pen " +
           (slice.pen_sent ? HexWords(slice.pen) : std::string("-")) + ", brush " +
           (slice.brush_sent ? HexWords(slice.brush) : std::string("-")) + ", explosion " +
           (slice.explosion_sent ? std::to_string(slice.explosion) : std::string("-")) + "\n";
  }
  if (chart.plot_frame_sent) out += "  plot frame: " + HexWords(chart.plot_frame) + "\n";
  for (const ViewChartTextStyle& style : chart.text_styles) {
    // The colour is shown as colour_which, a slash and the colour in hex, so 1 and 255 give
    // "1/0xFF". GroupJson writes the colour alone, in decimal.
    out += "  text style " + Hex(style.tag) + ": font " +
           (style.font_sent ? std::to_string(style.font) : "-") + ", size " +
           (style.size_sent ? std::to_string(style.size) : "-") + ", colour " +
           (style.colour_sent ? std::to_string(style.colour_which) + "/" + Hex(style.colour)
                              : std::string("-")) +
           "\n";
  }
  return out;
}

std::string LegendJson(const ViewChart& chart) {
  const ViewChartLegend& l = chart.legend;
  if (!l.present) return "null";
  auto word = [](bool sent, uint32_t value) { return sent ? std::to_string(value) : "null"; };
  std::string out = "{\"position\":" + word(l.position_sent, l.position) +
                    ",\"orientation\":" + word(l.orientation_sent, l.orientation) +
                    ",\"placement\":" + word(l.placement_sent, l.placement) +
                    ",\"entry_count\":" + word(l.entries_sent, l.entries) + ",\"entries\":[";
  for (std::size_t i = 0; i < l.items.size(); ++i) {
    const ViewChartEntry& entry = l.items[i];
    out += i > 0 ? "," : "";
    // As in EntryText, references win: an entry is written with either "text" or "refs", never
    // both.
    if (entry.refs.empty()) {
      out += "{\"text\":" + ViewJsonQuote(CharsToUtf8(entry.charset, entry.units)) + "}";
      continue;
    }
    out += "{\"refs\":[";
    for (std::size_t r = 0; r < entry.refs.size(); ++r)
      out += (r > 0 ? "," : "") + ViewChartRefJson(chart, entry.refs[r]);
    out += "]}";
  }
  return out + "]}";
}

// Returns members rather than a whole object. The text starts with a comma and leaves the outer
// brace open, so it has to follow another member, as it follows "legend" in ViewChartJson.
std::string GroupJson(const ViewChart& chart) {
  std::string out = ",\"bar\":" + JsonWords(chart.bar_sent, chart.bar) +
                    ",\"view3d\":" + JsonWords(chart.view3d_sent, chart.view3d) +
                    ",\"pie\":" + JsonWords(chart.pie_sent, chart.pie) + ",\"slices\":[";
  for (std::size_t i = 0; i < chart.slices.size(); ++i) {
    const ViewChartSlice& slice = chart.slices[i];
    out += (i > 0 ? ",{\"pen\":" : "{\"pen\":") + JsonWords(slice.pen_sent, slice.pen) +
           ",\"brush\":" + JsonWords(slice.brush_sent, slice.brush) + ",\"explosion\":" +
           (slice.explosion_sent ? std::to_string(slice.explosion) : std::string("null")) + "}";
  }
  out += "],\"plot_frame\":" + JsonWords(chart.plot_frame_sent, chart.plot_frame) +
         ",\"text_styles\":[";
  for (std::size_t i = 0; i < chart.text_styles.size(); ++i) {
    const ViewChartTextStyle& style = chart.text_styles[i];
    auto word = [](bool sent, uint32_t value) { return sent ? std::to_string(value) : "null"; };
    out += (i > 0 ? ",{\"tag\":" : "{\"tag\":") + std::to_string(style.tag) +
           ",\"font\":" + word(style.font_sent, style.font) +
           ",\"size\":" + word(style.size_sent, style.size) +
           ",\"colour\":" + word(style.colour_sent, style.colour) + "}";
  }
  return out + "]";
}

}  // namespace

std::string ViewChartRefText(const ViewChart& chart, const ChartCellRef& ref) {
  // Not needed here, as an unknown section already shows as "#n": sheet 5 with two names known,
  // row 3 and column 0 give "[#5, 3, 0]".
  bool known = false;
  return "[" + SectionName(chart, ref.sheet, &known) + ", " + std::to_string(ref.row) + ", " +
         std::to_string(ref.column) + "]";
}

std::string ViewChartRefJson(const ViewChart& chart, const ChartCellRef& ref) {
  bool known = false;
  const std::string name = SectionName(chart, ref.sheet, &known);
  // The number is always written, so a reference to an unknown section can still be told from
  // others when its name is null.
  return "{\"section\":" + std::to_string(ref.sheet) +
         ",\"name\":" + (known ? ViewJsonQuote(name) : "null") +
         ",\"row\":" + std::to_string(ref.row) + ",\"column\":" + std::to_string(ref.column) + "}";
}

std::string ViewChartKind(const ViewChart& chart) {
  if (chart.attribute == 0) return "chart sheet";
  // Without a version, a nonzero attribute counts as embedded, so the kind can change from
  // "embedded chart" to "chart file" when a version of 0 arrives.
  return chart.version_sent && chart.version == 0 ? "chart file" : "embedded chart";
}

std::string ViewChartText(const ViewChart& chart) {
  std::string out = "  chart: " + ViewChartKind(chart);
  out += ", type " + (chart.type_sent ? std::to_string(chart.type) : std::string("-"));
  out += ", flags " + (chart.flags_sent ? Hex(chart.flags) : std::string("-"));
  out += ", 0x413 " + (chart.version_sent ? std::to_string(chart.version) : std::string("-"));
  out += ", " + std::to_string(chart.series.size()) + " series";
  // Says "whole" whenever no problem is recorded, which is settled only after ViewChartFinish.
  out += chart.problem.empty() ? ", whole\n" : ", not whole: " + chart.problem + "\n";
  if (chart.header_sent) {
    out += "  chart header:";
    for (uint32_t word : chart.header) out += " " + Hex(word);
    out += "\n";
  }
  if (!chart.series.empty()) {
    out += "  series:";
    for (const ViewChartSeries& s : chart.series) {
      // Each series shows as its id, with the type after a slash when one came: id 2 with type 5
      // gives "2/5".
      out += " " + std::to_string(s.id);
      if (s.type_sent) out += "/" + std::to_string(s.type);
    }
    out += "\n";
  }
  if (chart.legend.present) out += LegendText(chart);
  return out + GroupText(chart) + ViewSeriesText(chart) + ViewAxesText(chart) +
         ViewTextItemsText(chart);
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
    // The brace stays open after the type so that ViewSeriesJsonMembers can add its own members
    // for series i. The index must therefore match the order of chart.series.
    out += (i > 0 ? ",{\"id\":" : "{\"id\":") + std::to_string(s.id) +
           ",\"type\":" + word_or_null(s.type_sent, s.type) + ViewSeriesJsonMembers(chart, i) + "}";
  }
  // No comma is written between these pieces, so any that adds members has to bring its own
  // leading comma, as GroupJson does.
  out += "]" + ViewCategoriesJson(chart) + ViewAxesJson(chart) + ViewTextItemsJson(chart);
  out += ",\"legend\":" + LegendJson(chart) + GroupJson(chart);
  out += ",\"whole\":";
  // "whole" and "problem" both come from the same string, so they cannot disagree: true goes with
  // null, false with a text.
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
