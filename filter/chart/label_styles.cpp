#include "filter/chart/label_styles.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "filter/chart/block_walk.h"
#include "filter/chart/chart_calls.h"
#include "filter/chart/chart_list.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint32_t kNoFont = 0xFFFFFFFF;
constexpr uint32_t kFontTag = 0x04000000;
constexpr uint32_t kOwnFormatTag = 0x01000000;
constexpr uint16_t kLinkDataLabel = 4;
constexpr uint16_t kWholeSeries = 0xFFFF;
constexpr uint8_t kLinkName = 0;

// The number format word 0x48C of the label whose AI starts at `ai`; false
// when that record is no name link.
bool LabelFormat(uint32_t ai, uint32_t* word, XlProc* proc) {
  const ReaderMark back = MarkReader(proc);
  MySeek(nullptr, static_cast<int32_t>(ai), kBlockSeekSet, proc);
  RecCursor cursor{};
  OpenRecord(&cursor, proc);
  uint8_t link = 0, type = 0;
  uint16_t flags = 0, format = 0;
  const bool read = cursor.id == rec::kAi && GetRecU8(&cursor, &link, proc) == 0 &&
                    link == kLinkName && GetRecU8(&cursor, &type, proc) == 0 &&
                    GetRecU16(&cursor, &flags, proc) == 0 && GetRecU16(&cursor, &format, proc) == 0;
  if (read) *word = ((flags & 1) != 0 ? format : 0) | kOwnFormatTag;
  ReturnToMark(back, proc);
  return read;
}

struct LabelFonts {
  uint32_t* point_fonts;
  uint32_t points;
  uint32_t series_font;
};

void ApplyLabel(const DataLabelEntry& entry, LabelFonts* fonts, XlProc* proc) {
  if (entry.Point == kWholeSeries) {
    fonts->series_font = entry.Font;
  } else if (entry.Point < fonts->points && fonts->point_fonts != nullptr) {
    fonts->point_fonts[entry.Point] = entry.Font;
  }
  if (entry.FormatSent != 0) PutChartWord(ChartCode::kSeriesNumberFormat, entry.Format, proc);
}

// One pass from `from` to the chart's EOF: every data-label OBJECTLINK in
// file order, with the font in force there and its label's format. Writes
// the first `room` of them to `out`, applies those of `series` to `apply`
// (when not null), and returns how many there are.
uint32_t WalkDataLabels(uint32_t from, DataLabelEntry* out, uint32_t room, uint32_t series,
                        LabelFonts* apply, XlProc* proc) {
  uint32_t count = 0, font = 0, ai = 0;
  const bool keep = out != nullptr || apply != nullptr;
  const ReaderMark back = MarkReader(proc);
  MySeek(nullptr, static_cast<int32_t>(from), kBlockSeekSet, proc);
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEof || cursor.id == rec::kEndOfData) break;
    uint16_t word = 0, linked = 0, point = 0;
    switch (cursor.id) {
      case rec::kAi:
        ai = cursor.start;
        break;
      case rec::kFontX:
        if (GetRecU16(&cursor, &word, proc) == 0) font = word | kFontTag;
        break;
      case rec::kObjectLink:
        if (GetRecU16(&cursor, &word, proc) != 0 || GetRecU16(&cursor, &linked, proc) != 0 ||
            GetRecU16(&cursor, &point, proc) != 0 || word != kLinkDataLabel) {
          break;
        }
        if (keep) {
          DataLabelEntry entry{font, 0, linked, point, 0, 0};
          if (ai != 0 && LabelFormat(ai, &entry.Format, proc)) entry.FormatSent = 1;
          if (count < room) out[count] = entry;
          if (apply != nullptr && linked == series) ApplyLabel(entry, apply, proc);
        }
        if (count != UINT32_MAX) ++count;
        break;
      default:
        break;
    }
    SkipRecRest(&cursor, proc);
  }
  ReturnToMark(back, proc);
  return count;
}

// The chart's data labels ordered by series (file order within a series),
// listed once per chart: every series with labels asks, and each walk
// would run to the chart's end. False when there was no room for the list.
bool ListDataLabels(uint32_t from, XlProc* proc) {
  XlWorkState& w = proc->Work;
  const auto walk = [from, proc](DataLabelEntry* out, uint32_t room) {
    return WalkDataLabels(from, out, room, 0, nullptr, proc);
  };
  const auto by_series = [](const DataLabelEntry& a, const DataLabelEntry& b) {
    return a.Series < b.Series;
  };
  return ListOncePerChart(&w.DataLabels, &w.DataLabelList, from, walk, by_series, proc);
}

}  // namespace

void GetLabelStyles(uint32_t point_count, XlProc* proc) {
  const uint32_t from = proc->SectionData.DataLabelTextOffset;
  if (from == 0) return;
  const uint32_t n = point_count & 0xFFFF;
  // One font per point; without room the points take the series' font.
  auto* point_fonts = static_cast<uint32_t*>(n != 0 ? std::malloc(n * sizeof(uint32_t)) : nullptr);
  if (point_fonts != nullptr)
    for (uint32_t i = 0; i < n; ++i) point_fonts[i] = kNoFont;
  LabelFonts fonts{point_fonts, n, kNoFont};
  const uint32_t series = proc->Data.SeriesIndex;
  if (ListDataLabels(from, proc)) {
    const XlWorkState& w = proc->Work;
    const DataLabelEntry* end = w.DataLabelList + w.DataLabels.Count;
    const DataLabelEntry* at = std::lower_bound(
        static_cast<const DataLabelEntry*>(w.DataLabelList), end, series,
        [](const DataLabelEntry& entry, uint32_t id) { return entry.Series < id; });
    for (; at != end && at->Series == series; ++at) ApplyLabel(*at, &fonts, proc);
  } else {
    // No room for the chart's list: this series' labels from a walk of its own.
    WalkDataLabels(from, nullptr, 0, series, &fonts, proc);
  }
  if (fonts.series_font != kNoFont) {
    PutChartWord(ChartCode::kSeriesLabelFont, fonts.series_font, proc);
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t own = point_fonts != nullptr ? point_fonts[i] : kNoFont;
      PutChartWord(ChartCode::kPointLabelFont, own != kNoFont ? own : fonts.series_font, proc);
    }
  }
  std::free(point_fonts);
}

}  // namespace xl
