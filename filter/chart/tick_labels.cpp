#include "filter/chart/tick_labels.h"

#include "filter/chart/axis.h"
#include "filter/chart/block_walk.h"
#include "filter/chart/category_labels.h"
#include "filter/chart/chart_calls.h"
#include "filter/chart/chart_read_result.h"
#include "filter/chart/record_text.h"
#include "filter/chart/references/link_formula.h"
#include "filter/chart/series_offsets.h"
#include "filter/chart/series_type.h"
#include "filter/format/cell_data_format.h"
#include "filter/format/charsets.h"
#include "filter/format/fonts.h"
#include "filter/format/palette.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/code_pages.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint32_t kFormatIndexFlag = 0x01000000;
constexpr uint32_t kAttrNumberFormat = 92;
constexpr uint8_t kLinkValues = 1;
constexpr uint8_t kLinkCategories = 2;
constexpr uint16_t kLinkOwnFormat = 0x0001;
constexpr uint16_t kSeriesNameText = 0;
constexpr uint32_t kTextColorGiven = 0;
constexpr uint32_t kTextColorAuto = 1;
constexpr uint32_t kControlEndOfItem = 13;
constexpr uint32_t kNoLinkFormat = 0xFFFFFFFF;

bool IsScatterChart(const XlProc* proc) { return proc->SectionData.ChartTypeCode == kGroupScatter; }

void PutFormat(uint32_t index, XlProc* proc) {
  PutChartWord(ChartCode::kTickLabelFormat, index | kFormatIndexFlag, proc);
}

// The reader behind series `index`'s SERIES record, where its block
// begins; false when the chart has no such series.
bool AtSeriesBlock(uint32_t index, XlProc* proc) {
  uint32_t offset = 0;
  if (!SeriesOffsetAt(index, &offset, proc)) return false;
  SeekToOffset(offset, proc);
  RecCursor series{};
  OpenRecord(&series, proc);
  if (series.id != rec::kSeries) return false;
  SkipRecRest(&series, proc);
  return true;
}

// The format of the first cell the link formula at the cursor names, or -1
// when it names none or that cell has no format to be found. A formula
// without references asks for no cell at all.
int32_t FormatOfFirstCell(RecCursor* cursor, XlProc* proc) {
  ChartRefList list{};
  if (!NewChartRefList(&list)) return -1;
  ChartRefRange range{};
  ParseThing(cursor, &range, &list, proc);
  int32_t format = -1;
  if (list.count > 0) format = GetCellDataFormat(&list.refs[0], proc);
  FreeChartRefList(&list);
  return format;
}

// The format from the first series' link `link_id`: the first cell's, or
// the link's own index when that is given and no cell's is found;
// kNoLinkFormat for none.
uint32_t LinkFormat(uint8_t link_id, XlProc* proc) {
  if (!AtSeriesBlock(0, proc)) return kNoLinkFormat;
  BlockWalk walk{BlockStop::kFirstEnd};
  while (NextBlockRecord(&walk, proc)) {
    RecCursor* ai = &walk.record;
    uint8_t id = 0, reference_type = 0;
    if (ai->id != rec::kAi || GetRecU8(ai, &id, proc) != 0 || id != link_id) continue;
    uint16_t flags = 0, index = kNoTickLabelFormat;
    if (GetRecU8(ai, &reference_type, proc) != 0 || GetRecU16(ai, &flags, proc) != 0 ||
        GetRecU16(ai, &index, proc) != 0)
      return kNoLinkFormat;
    if ((flags & kLinkOwnFormat) == 0) {
      const int32_t cell = FormatOfFirstCell(ai, proc);
      if (cell >= 0) return static_cast<uint32_t>(cell);
    }
    return index != kNoTickLabelFormat ? index : kNoLinkFormat;
  }
  return kNoLinkFormat;
}

// LinkFormat, looked up once per chart and link: a chart may have any
// number of value axes, and a lookup may walk a whole sheet.
void PutLinkFormat(uint8_t link_id, XlProc* proc) {
  XlWorkState& w = proc->Work;
  const uint32_t chart = proc->Data.ChartStreamOffset;
  if (w.TickFormatLink != link_id || w.TickFormatChart != chart) {
    w.TickFormatIndex = LinkFormat(link_id, proc);
    w.TickFormatChart = chart;
    w.TickFormatLink = link_id;
  }
  if (w.TickFormatIndex != kNoLinkFormat) PutFormat(w.TickFormatIndex, proc);
}

void PutNumberFormat(uint32_t base_kind, uint16_t format, XlProc* proc) {
  if (format != kNoTickLabelFormat) {
    PutFormat(format, proc);
    return;
  }
  const bool value_axis = (base_kind & ~1u) == kAxisKindValue;
  if (value_axis) {
    PutLinkFormat(kLinkValues, proc);
  } else if (IsScatterChart(proc) && base_kind < 2) {
    PutLinkFormat(kLinkCategories, proc);
  }
}

// The font table slot of `font`, filled with it.
uint16_t LoadLabelFont(uint32_t font, XlProc* proc) {
  GetFont(font, proc);
  return static_cast<uint16_t>(font & 0xFF);
}

// The one item of a value axis: the font and colour of the numbers the
// host writes.
void PutValueLabels(uint32_t font, XlProc* proc) {
  PutChartObject(ChartCode::kItemBegin, 0, nullptr, proc);
  const uint16_t slot = LoadLabelFont(font, proc);
  SoSetFontSize(proc->Work.FontTable[slot].Height / 10u, proc);
  TranslateFontAttribs(slot, proc);
  SoSetFont(font, proc);
  const uint32_t colour = proc->Data.TickLabelColour;
  if (colour != 0) {
    SoSetTextColor(kTextColorGiven, colour, proc);
  } else {
    SoSetTextColor(kTextColorAuto, 0, proc);
  }
  PutChartObject(ChartCode::kItemEnd, 0, nullptr, proc);
}

// The characters of a SERIESTEXT after its count: `count` of them, within
// what the record holds. In an 8-bit text a lead byte of the font's
// double-byte set takes the next byte as its trail (the pair counts as two
// characters); a lead byte with nothing behind it goes out alone.
void PutNameCharacters(RecCursor* text, uint32_t count, bool wide, uint32_t charset, XlProc* proc) {
  const bool biff8 = proc->Work.BiffVersion == kVersionBiff8;
  for (uint32_t i = 0; i < count; ++i) {
    if (wide) {
      uint16_t unit = 0;
      if (GetRecU16(text, &unit, proc) != 0) return;
      SoEmitChar(unit, proc);
      continue;
    }
    uint8_t byte = 0;
    if (GetRecU8(text, &byte, proc) != 0) return;
    if (biff8) {
      SoEmitChar(byte, proc);
      continue;
    }
    if (XLOutputCharWithCharSet(charset, byte, proc) == 1)
      PutLeadByteCharacter(text, byte, count, &i, proc);
  }
}

// The SERIESTEXT at the cursor (its header read) as one label item when it
// is the series' name.
void PutSeriesName(RecCursor* text, uint32_t font, uint16_t format, XlProc* proc) {
  uint16_t text_id = 0;
  uint8_t count = 0;
  if (GetRecU16(text, &text_id, proc) != 0 || text_id != kSeriesNameText ||
      GetRecU8(text, &count, proc) != 0)
    return;
  const bool biff8 = proc->Work.BiffVersion == kVersionBiff8;
  bool wide = false;
  if (biff8) {
    uint8_t flags = 0;
    if (GetRecU8(text, &flags, proc) != 0) flags = 0;
    wide = (flags & kChartTextWideFlags) != 0;
  }
  PutChartObject(ChartCode::kItemBegin, 0, nullptr, proc);
  const uint16_t slot = LoadLabelFont(font, proc);
  const FontEntry& entry = proc->Work.FontTable[slot];
  SoSetCharset(biff8 ? kCharsetUnicode : entry.Charset, proc);
  SoSetFontSize(entry.Height / 10u, proc);
  TranslateFontAttribs(slot, proc);
  PutTColorFromPal(font, proc);
  SoSetFont(font, proc);
  if (format != kNoTickLabelFormat)
    SoSetAttribute(kAttrNumberFormat, 0, format | kFormatIndexFlag, 0, proc);
  PutNameCharacters(text, count, wide, entry.Charset, proc);
  SoEmitControl(kControlEndOfItem, proc);
  PutChartObject(ChartCode::kItemEnd, 0, nullptr, proc);
}

// One item per series that has a name: each SERIES block up to its first
// END or SERIESTEXT.
void PutSeriesNames(uint32_t font, uint16_t format, XlProc* proc) {
  for (uint32_t i = 0; i < kSeriesOffsetSlots; ++i) {
    if (!AtSeriesBlock(i, proc)) continue;
    BlockWalk walk{BlockStop::kFirstEnd};
    while (NextBlockRecord(&walk, proc)) {
      if (walk.record.id != rec::kSeriesText) continue;
      PutSeriesName(&walk.record, font, format, proc);
      break;
    }
  }
}

}  // namespace

void DoTickLabels(uint32_t base_kind, uint32_t font, uint16_t format, XlProc* proc) {
  const ReaderMark mark = MarkReader(proc);
  PutNumberFormat(base_kind, format, proc);
  ReturnToMark(mark, proc);
  if (IsScatterChart(proc)) return;
  const uint32_t label_font = font == kNoTickLabelFont ? 0 : font;
  switch (base_kind & ~1u) {
    case kAxisKindCategory:
      PutCatLabels(static_cast<int32_t>(font), kNoLabelStyle, proc);
      break;
    case kAxisKindValue:
      PutValueLabels(label_font, proc);
      break;
    case kAxisKindSeries:
      PutSeriesNames(label_font, format, proc);
      break;
    default:
      break;
  }
  ReturnToMark(mark, proc);
}

}  // namespace xl
