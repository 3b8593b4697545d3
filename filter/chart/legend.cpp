/*
 * Sends a chart's legend: position and orientation first, then frame, placement and entries.
 * DoLegend reads the whole block before sending the frame, because the pens, rectangle and font
 * found there shape what follows. A pie or doughnut gets its entries from PutCatLabels, other
 * charts get one GetLegendName call per series. A name is the series' stored text, else the cells
 * its name link refers to, else a generated one. Finding it moves the reader to the series
 * records, so the reader is marked first and put back afterwards.
 */
#include "filter/chart/legend.h"

#include <cstdlib>

#include "filter/chart/block_walk.h"
#include "filter/chart/chart_calls.h"
#include "filter/chart/chart_position.h"
#include "filter/chart/chart_version.h"
#include "filter/chart/frame_text.h"
#include "filter/chart/reader_stand_ins.h"
#include "filter/chart/references/link_formula.h"
#include "filter/chart/series_offsets.h"
#include "filter/chart/series_type.h"
#include "filter/format/charsets.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/palettes.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint32_t kNoStyle = 0xFFFFFFFF;
constexpr uint16_t kLegendVertical = 0x0010;
constexpr uint16_t kLegendAutoPlaced = 0x0001 | 0x0004 | 0x0008;
constexpr uint32_t kOrientVertical = 1;
constexpr uint32_t kOrientHorizontal = 2;
constexpr uint32_t kSizeGiven = 2;
constexpr uint16_t kSizeInPoints = 1;
constexpr uint32_t kLegendSeriesLimit = kSeriesOffsetSlots;
constexpr uint8_t kNameLink = 0;
constexpr uint32_t kTextStyleAttribute = 28;
constexpr uint32_t kEndOfText = 13;
constexpr uint32_t kRefWithStyle = 9;      // no number format of its own, a style given
constexpr uint32_t kRefWithoutStyle = 12;  // no number format of its own, no style
constexpr uint16_t kSheetBofChart = 0x20;
constexpr uint16_t kSheetBofWorksheet = 0x10;
constexpr uint8_t kWideText = 0x01 | 0x04 | 0x08;

// The host's position word for the LEGEND's position byte; a legend placed
// by its own position (7, and the codes that name no side) gets 0.
uint32_t PositionCode(uint8_t position) {
  constexpr uint32_t kCodes[] = {16, 4, 8, 4, 2};
  // Position 3 gives 4, the same word as position 1; 5 and above fall outside the table.
  return position < std::size(kCodes) ? kCodes[position] : 0;
}

// A POS word: its low 16 bits, signed.
int32_t PosWord(uint32_t word) { return static_cast<int16_t>(word & 0xFFFF); }

int32_t ScalePos(int32_t p, ChartAxisDirection direction, const XlProc* proc) {
  return ScaleChartPosition(static_cast<uint32_t>(p), direction, proc);
}

// Nothing in the frame changes unless both modes and both coordinates can be read.
void ReadLegendPos(RecCursor* pos, ChartFrameInfo* frame, uint32_t* size_flag, XlProc* proc) {
  uint16_t top_left = 0, bottom_right = 0;
  uint32_t x = 0, y = 0;
  if (GetRecU16(pos, &top_left, proc) != 0 || GetRecU16(pos, &bottom_right, proc) != 0 ||
      GetRecU32(pos, &x, proc) != 0 || GetRecU32(pos, &y, proc) != 0)
    return;
  int32_t py = PosWord(y);
  // The sign of y is dropped: -120 counts as 120 down.
  if (py < 0) py = -py;
  const int32_t left = ScalePos(PosWord(x), ChartAxisDirection::kAcross, proc);
  const int32_t top = ScalePos(py, ChartAxisDirection::kDown, proc);
  // The rectangle shrinks to its corner first. If the size is not in points or cannot be read, it
  // stays empty and size_flag stays unset.
  frame->left = frame->right = left;
  frame->top = frame->bottom = top;
  uint32_t width = 0, height = 0;
  if (bottom_right != kSizeInPoints || GetRecU32(pos, &width, proc) != 0 ||
      GetRecU32(pos, &height, proc) != 0)
    return;
  // Points become twentieths of a point: width 100 with left at 500 puts right at 2500.
  frame->right = AddClamped(PosWord(width) * 20, left);
  frame->bottom = AddClamped(PosWord(height) * 20, top);
  *size_flag = kSizeGiven;
}

// The generated name: "Series" and the series number, or "Linear (Series"
// the parent's number ")" for a trendline.
void EmitNumber(uint32_t number, XlProc* proc) {
  // Ten digits hold the largest 32-bit number. They are found lowest first and sent from the end:
  // 120 is stored as 0, 2, 1. The loop runs at least once, so 0 gives one digit.
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  while (n > 0) SoEmitChar(static_cast<uint8_t>(digits[--n]), proc);
}

void EmitAscii(const char* text, XlProc* proc) {
  for (; *text != '\0'; ++text) SoEmitChar(static_cast<uint8_t>(*text), proc);
}

// Must be paired with CloseNamedEntry, with the characters of the name between them. The legend
// style is set here whatever style tag the caller has; in PutSeriesText that tag just picks the
// charset.
void OpenNamedEntry(XlProc* proc) {
  PutChartObject(ChartCode::kItemBegin, 0, nullptr, proc);
  SoSetAttribute(kTextStyleAttribute, 0, kLegendTextTag, 0, proc);
  proc->Data.TextXfKey = kLegendTextTag;
}

void CloseNamedEntry(XlProc* proc) {
  SoEmitControl(kEndOfText, proc);
  PutChartObject(ChartCode::kItemEnd, 0, nullptr, proc);
}

// The index counts from 0 and the name from 1, so index 0 gives "Series1". The parent's number is
// sent as read: 2 gives "Linear (Series2)".
void PutGeneratedName(uint32_t index, bool has_parent, uint16_t parent, XlProc* proc) {
  OpenNamedEntry(proc);
  if (has_parent) {
    EmitAscii("Linear (Series", proc);
    EmitNumber(parent, proc);
    EmitAscii(")", proc);
  } else {
    EmitAscii("Series", proc);
    EmitNumber((index + 1) & 0xFFFF, proc);
  }
  CloseNamedEntry(proc);
}

// The SERIESTEXT at `text`, its header read.
void PutSeriesText(RecCursor* text, uint32_t style_tag, XlProc* proc) {
  uint8_t count = 0, flags = 0;
  SkipRecBytes(text, 2, proc);
  if (GetRecU8(text, &count, proc) != 0) count = 0;
  const bool biff8 = proc->Work.BiffVersion == kVersionBiff8;
  // Without a readable count or flags byte the name is empty, but its item is still opened and
  // closed.
  if (biff8 && GetRecU8(text, &flags, proc) != 0) count = 0;
  const bool wide = biff8 && (flags & kWideText) != 0;
  OpenNamedEntry(proc);
  for (uint32_t i = 0; i < count; ++i) {
    if (wide) {
      uint16_t unit = 0;
      if (GetRecU16(text, &unit, proc) != 0) break;
      SoEmitChar(unit, proc);
      continue;
    }
    uint8_t byte = 0;
    if (GetRecU8(text, &byte, proc) != 0) break;
    if (biff8) {
      // A narrow BIFF8 character is the low byte of a Unicode one, so it needs no charset.
      SoEmitChar(byte, proc);
      continue;
    }
    const uint16_t lead = style_tag == kLegendTextTag
                              ? XLOutputChar(byte, proc)
                              : XLOutputCharWithCharSet(proc->Work.WorkbookCharset, byte, proc);
    // Zero means the byte needs nothing more here; any other result marks it as the first half of
    // a double-byte character.
    if (lead == 0) continue;
    // A lead byte that ends the name goes out alone: its trail byte would
    // lie beyond the name.
    uint8_t trail = 0;
    if (i + 1 < count && GetRecU8(text, &trail, proc) == 0) {
      // In this text the count is in bytes, so the trail byte uses up a turn of the loop: 0x82 and
      // 0xA0 go out together as 0x82A0.
      ++i;
      SoEmitChar(uint32_t{byte} << 8 | trail, proc);
    } else {
      SoEmitChar(byte, proc);
    }
  }
  CloseNamedEntry(proc);
}

void PutReferences(const ChartRefList& list, uint32_t style_tag, XlProc* proc) {
  // One item encloses all the references, so a name spread over several areas is still one entry.
  PutChartObject(ChartCode::kItemBegin, 0, nullptr, proc);
  for (uint32_t i = 0; i < list.count; ++i) {
    if (style_tag == kLegendTextTag) {
      SoCellReference(&list.refs[i], kLegendTextTag, 0, kRefWithStyle, proc);
    } else {
      SoCellReference(&list.refs[i], 0, 0, kRefWithoutStyle, proc);
    }
  }
  PutChartObject(ChartCode::kItemEnd, 0, nullptr, proc);
}

// The reference part of an older chart's link record: one area on sheet 0.
void ReadLinkArea(RecCursor* link, ChartRefList* list, XlProc* proc) {
  // Two rows of two bytes and two columns of one make six; a shorter rest adds no area.
  if (link->left < 6) return;
  uint16_t first_row = 0, last_row = 0;
  uint8_t first_column = 0, last_column = 0;
  if (GetRecU16(link, &first_row, proc) != 0 || GetRecU16(link, &last_row, proc) != 0 ||
      GetRecU8(link, &first_column, proc) != 0 || GetRecU8(link, &last_column, proc) != 0)
    return;
  // The record gives rows before columns, the range takes column before row.
  const ChartRefRange area{0, first_column, first_row, 0, last_column, last_row};
  (void)AppendRefArea(area, list);
}

// The parent series number of a SERPARENT in the rest of the series block
// (the reader after the link record, inside the block).
bool FindParent(uint16_t* parent, XlProc* proc) {
  bool found = false;
  BlockWalk walk{BlockStop::kMatchingEnd};
  // The block's BEGIN is already behind the reader, so the depth starts at 1 for the walk to stop
  // at the series' own END. The walk goes on after a match, so the last SERPARENT counts.
  walk.depth = 1;
  while (NextBlockRecord(&walk, proc)) {
    uint16_t value = 0;
    if (walk.record.id == rec::kSerParent && GetRecU16(&walk.record, &value, proc) == 0) {
      *parent = value;
      found = true;
    }
  }
  return found;
}

// The name link of the series whose SERIES header is at `offset`, its id
// byte read; false when the series has none.
bool OpenNameLink(uint32_t offset, RecCursor* link, XlProc* proc) {
  MySeek(nullptr, static_cast<int32_t>(offset), kBlockSeekSet, proc);
  RecCursor record{};
  // Passes the SERIES header and the BEGIN after it; the name link has to be the very next record.
  for (int i = 0; i < 2; ++i) {
    OpenRecord(&record, proc);
    if (record.id == rec::kEndOfData) return false;
    SkipRecRest(&record, proc);
  }
  OpenRecord(link, proc);
  uint8_t link_id = 0xFF;
  if (link->id != rec::kAi && link->id != rec::kChartLink) return false;
  if (GetRecU8(link, &link_id, proc) != 0 || link_id != kNameLink) return false;
  if (link->id == rec::kAi) {
    // Skips the reference type, flags and number format (1 + 2 + 2 bytes), which leaves the reader
    // at the formula.
    SkipRecBytes(link, 5, proc);
  } else {
    SkipRecBytes(link, 6, proc);
    uint8_t name_length = 0;
    if (GetRecU8(link, &name_length, proc) == 0) SkipRecBytes(link, name_length, proc);
  }
  return true;
}

}  // namespace

// Sends nothing when the series has no known offset or no name link.
void GetLegendName(uint32_t index, uint32_t style_tag, XlProc* proc) {
  uint32_t offset = 0;
  if (!SeriesOffsetAt(index, &offset, proc)) return;
  const ReaderMark back = MarkReader(proc);
  RecCursor link{};
  if (!OpenNameLink(offset, &link, proc)) {
    ReturnToMark(back, proc);
    return;
  }
  // The link is parsed later, and only if no stored text is used. Skipping it uses up link.left,
  // so that count is kept beside the mark.
  const ReaderMark link_rest = MarkReader(proc);
  const uint32_t rest_left = link.left;
  SkipRecRest(&link, proc);
  const ReaderMark after_link = MarkReader(proc);
  uint16_t parent = 0;
  // Has to start right after the link, inside the series block. The walk runs to the block's end,
  // hence the return to after_link before the next record is opened.
  const bool has_parent = FindParent(&parent, proc);
  ReturnToMark(after_link, proc);
  RecCursor next{};
  OpenRecord(&next, proc);
  const uint16_t bof = proc->Data.SectionBofType;
  if (next.id == rec::kSeriesText && (bof == kSheetBofWorksheet || bof == kSheetBofChart)) {
    PutSeriesText(&next, style_tag, proc);
    ReturnToMark(back, proc);
    return;
  }
  // Made after the last early return, so the single FreeChartRefList below covers every path that
  // has a list.
  ChartRefList list{};
  (void)NewChartRefList(&list);
  ReturnToMark(link_rest, proc);
  link.left = rest_left;
  if (link.id == rec::kAi) {
    ChartRefRange range{};
    (void)ParseThing(&link, &range, &list, proc);
  } else {
    ReadLinkArea(&link, &list, proc);
  }
  // The count decides, not the parser's result: a link that yields no reference falls through to
  // the generated name.
  if (list.count > 0) {
    PutReferences(list, style_tag, proc);
  } else {
    PutGeneratedName(index, has_parent, parent, proc);
  }
  FreeChartRefList(&list);
  ReturnToMark(back, proc);
}

int32_t DoLegend(RecCursor* legend, XlProc* proc) {
  uint32_t style_tag = kNoStyle, size_flag = 0, manual = 1;
  ChartFrameInfo frame{};
  // These defaults go out unchanged when the block has no FRAME; otherwise GetFrameInfo starts
  // from them.
  for (FramePen& pen : frame.pens) pen = FramePen{1, kColorWordFlag, 0, 0, 0};
  frame.brush = ChartBrush{0, kWhite, 0};
  frame.brush_kind = 1;
  PutChartObject(ChartCode::kLegendBegin, 0, nullptr, proc);
  uint32_t words[4] = {};
  uint8_t position = 0, spacing = 0;
  uint16_t flags = 0;
  bool fields = true;
  for (uint32_t& word : words) fields = fields && GetRecU32(legend, &word, proc) == 0;
  fields = fields && GetRecU8(legend, &position, proc) == 0 &&
           GetRecU8(legend, &spacing, proc) == 0 && GetRecU16(legend, &flags, proc) == 0;
  // A record cut short counts as horizontal and placed by hand, since no flag is set; the words
  // read before the cut still stand.
  if (!fields) flags = 0;
  frame.left = static_cast<int32_t>(words[0]);
  frame.top = static_cast<int32_t>(words[1]);
  // The record holds width and height, the frame holds edges: left 1000 and width 500 give right
  // 1500.
  frame.right = AddClamped(frame.left, static_cast<int32_t>(words[2]));
  frame.bottom = AddClamped(frame.top, static_cast<int32_t>(words[3]));
  PutChartWord(ChartCode::kLegendPosition, PositionCode(position), proc);
  PutChartWord(ChartCode::kLegendOrientation,
               (flags & kLegendVertical) != 0 ? kOrientVertical : kOrientHorizontal, proc);
  // Any one of the three bits is enough to clear the manual mark.
  if ((flags & kLegendAutoPlaced) != 0) manual = 0;
  SkipRecRest(legend, proc);
  BlockWalk walk{BlockStop::kMatchingEnd};
  while (NextBlockRecord(&walk, proc)) {
    // Records of deeper blocks belong to other objects and must not alter the legend.
    if (walk.depth != 1) continue;
    uint16_t font_seen = 0;
    switch (walk.record.id) {
      case rec::kChartText:
        (void)GetTextInfo(&walk.record, kLegendTextTag, &font_seen, proc);
        // Without a font the tag stays kNoStyle: older names then go through the workbook's
        // charset, and cell references go out without a style.
        if (font_seen != 0) style_tag = kLegendTextTag;
        break;
      case rec::kFrame:
        (void)GetFrameInfo(&walk.record, &frame, proc);
        break;
      case rec::kPos:
        // The rectangle found here replaces the one from the LEGEND record.
        ReadLegendPos(&walk.record, &frame, &size_flag, proc);
        break;
      default:
        break;
    }
  }
  PutChartAttribute(ChartCode::kLegendFrame, sizeof frame, &frame, proc);
  // For BIFF5 and later, a given size placed by hand makes 2 | 1 = 3; older charts send the size
  // flag alone.
  PutChartWord(ChartCode::kLegendPlacement, IsBiff5PlusChart(proc) ? size_flag | manual : size_flag,
               proc);
  const uint32_t chart_type = proc->SectionData.ChartTypeCode;
  if (chart_type == kTypePie || chart_type == kTypeDoughnut) {
    PutCatLabels(-1, style_tag, proc);
  } else {
    const uint32_t count = proc->SectionData.SeriesCount;
    // Series beyond the offset table's slots get no entry, and the number sent is capped to match
    // the loop.
    const uint32_t entries = count < kLegendSeriesLimit ? count : kLegendSeriesLimit;
    PutChartWord(ChartCode::kLegendEntries, entries, proc);
    for (uint32_t i = 0; i < entries; ++i) GetLegendName(i, style_tag, proc);
  }
  PutChartObject(ChartCode::kLegendEnd, 0, nullptr, proc);
  return kChartReadOn;
}

}  // namespace xl
