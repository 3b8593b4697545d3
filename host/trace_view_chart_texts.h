// The chart's text items, as the chart view rebuilds them from the calls
// inside each text item object (0x460 ... 0x461):
//
//   0x460 (ChartTextItemInfo)        kind and rectangle (words 0 to 4)
//   SoSetAttribute(12, a, 0, 0)      the alignment word
//   SoSetFont(n) / SoSetFontByName   the font: a workbook font's number, or
//                                    a chart file's font by name
//   SoSetFontSize, SoSetTextColor    size and colour (the last one sent)
//   SoEmitChar, SoEmitControl        the static text (a line break as U+000A,
//                                    a tab as U+0009); 13 ends it
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/recording_host.h"

namespace host {

struct ViewChart;

struct ViewChartTextItem {
  uint32_t kind = 0;              // the text kind of 0x460's record
  std::array<int32_t, 4> rect{};  // left, top, right, bottom
  bool alignment_sent = false, font_sent = false, font_name_sent = false, size_sent = false;
  bool colour_sent = false, text_ended = false;
  uint32_t alignment = 0, font = 0, size = 0, colour_which = 0, colour = 0;
  std::string font_name;
  uint32_t charset = 0;  // the view's character set at the text's first character
  std::vector<uint32_t> units;
};

// Takes one call into the open text item.
void ViewTextItemsStep(const RecordedCall& call, ViewChart* chart);
// The text view's lines of the text items.
std::string ViewTextItemsText(const ViewChart& chart);
// ,"text_items":[{"kind","rect":[4],"alignment","font","font_name","size",
// "colour":[which, colour],"text"}], a value not sent null ("text" null
// without characters and end of text).
std::string ViewTextItemsJson(const ViewChart& chart);

}  // namespace host
