#include "filter/chart/label_styles.h"

#include <cstdlib>

#include "filter/chart/block_walk.h"
#include "filter/chart/chart_calls.h"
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

// The number format of the label whose AI starts at `ai`.
void PutLabelFormat(uint32_t ai, XlProc* proc) {
  const ReaderMark back = MarkReader(proc);
  MySeek(nullptr, static_cast<int32_t>(ai), kBlockSeekSet, proc);
  RecCursor cursor{};
  OpenRecord(&cursor, proc);
  uint8_t link = 0, type = 0;
  uint16_t flags = 0, format = 0;
  if (cursor.id == rec::kAi && GetRecU8(&cursor, &link, proc) == 0 && link == kLinkName &&
      GetRecU8(&cursor, &type, proc) == 0 && GetRecU16(&cursor, &flags, proc) == 0 &&
      GetRecU16(&cursor, &format, proc) == 0) {
    const uint32_t own = (flags & 1) != 0 ? format : 0;
    PutChartWord(ChartCode::kSeriesNumberFormat, own | kOwnFormatTag, proc);
  }
  ReturnToMark(back, proc);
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
  uint32_t series_font = kNoFont, font = 0, ai = 0;
  const ReaderMark back = MarkReader(proc);
  MySeek(nullptr, static_cast<int32_t>(from), kBlockSeekSet, proc);
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEof || cursor.id == rec::kEndOfData) break;
    uint16_t word = 0, series = 0, point = 0;
    switch (cursor.id) {
      case rec::kAi:
        ai = cursor.start;
        break;
      case rec::kFontX:
        if (GetRecU16(&cursor, &word, proc) == 0) font = word | kFontTag;
        break;
      case rec::kObjectLink:
        if (GetRecU16(&cursor, &word, proc) != 0 || GetRecU16(&cursor, &series, proc) != 0 ||
            GetRecU16(&cursor, &point, proc) != 0 || word != kLinkDataLabel ||
            series != proc->Data.SeriesIndex) {
          break;
        }
        if (point == kWholeSeries) {
          series_font = font;
        } else if (point < n && point_fonts != nullptr) {
          point_fonts[point] = font;
        }
        if (ai != 0) PutLabelFormat(ai, proc);
        break;
      default:
        break;
    }
    SkipRecRest(&cursor, proc);
  }
  ReturnToMark(back, proc);
  if (series_font != kNoFont) {
    PutChartWord(ChartCode::kSeriesLabelFont, series_font, proc);
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t own = point_fonts != nullptr ? point_fonts[i] : kNoFont;
      PutChartWord(ChartCode::kPointLabelFont, own != kNoFont ? own : series_font, proc);
    }
  }
  std::free(point_fonts);
}

}  // namespace xl
