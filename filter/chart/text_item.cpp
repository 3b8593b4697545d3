#include "filter/chart/text_item.h"

#include <utility>

#include "core/common/host_records.h"
#include "core/common/so_codes.h"
#include "filter/chart/block_walk.h"
#include "filter/chart/chart_calls.h"
#include "filter/chart/chart_colors.h"
#include "filter/chart/chart_position.h"
#include "filter/chart/chart_read_result.h"
#include "filter/chart/chart_version.h"
#include "filter/chart/frame_text.h"
#include "filter/chart/record_text.h"
#include "filter/format/charsets.h"
#include "filter/format/fonts.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/code_pages.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint16_t kTextOffsetRecord = 0x1037;
constexpr uint16_t kAutomaticColour = 0x0001;
constexpr uint16_t kAutomaticText = 0x0010;
constexpr uint32_t kNoFont = 0xFFFFFFFF;
constexpr uint32_t kAlignmentAttribute = 12;
constexpr uint32_t kTextColourGiven = 0;
constexpr uint32_t kNoLine = 0x1;
constexpr uint32_t kNoFill = 1;
constexpr uint32_t kLastWord = 3;

// OBJECTLINK kinds that attach a text to an axis.
constexpr uint16_t kLinkValueAxis = 2;
constexpr uint16_t kLinkCategoryAxis = 3;
constexpr uint16_t kLinkSeriesAxis = 7;

struct TextRecord {
  uint8_t horizontal = 0;
  uint8_t vertical = 0;
  uint16_t background_mode = 0;
  uint32_t colour = 0;
  uint32_t place[4] = {};  // x, y, width, height
  uint16_t flags = 0;
};

// The fields of a TEXT; those a short record lacks stay 0.
TextRecord ReadTextRecord(RecCursor* text, XlProc* proc) {
  TextRecord t;
  if (GetRecU8(text, &t.horizontal, proc) != 0 || GetRecU8(text, &t.vertical, proc) != 0 ||
      GetRecU16(text, &t.background_mode, proc) != 0 || GetRecU32(text, &t.colour, proc) != 0)
    return t;
  for (uint32_t& word : t.place)
    if (GetRecU32(text, &word, proc) != 0) return t;
  if (GetRecU16(text, &t.flags, proc) != 0) t.flags = 0;
  return t;
}

// Horizontal 1 left, 2 centre, 3 right, 4 justify become 1, 3, 2, 4;
// vertical 1 top, 2 centre, 3 bottom, 4 justify 0x10000, 0x30000, 0x20000,
// 0x40000. Other values go as they are.
uint32_t AlignmentWord(uint8_t horizontal, uint8_t vertical) {
  constexpr uint32_t kAcross[] = {0, 1, 3, 2, 4};
  constexpr uint32_t kDown[] = {0, 0x10000, 0x30000, 0x20000, 0x40000};
  const uint32_t across = horizontal >= 1 && horizontal <= 4 ? kAcross[horizontal] : horizontal;
  const uint32_t down = vertical >= 1 && vertical <= 4 ? kDown[vertical] : vertical;
  return across | down;
}

ChartTextItemInfo StartInfo(uint32_t kind, const TextRecord& t, XlProc* proc) {
  ChartTextItemInfo info{};
  info.kind = kind;
  ChartFrameInfo& f = info.frame;
  for (FramePen& pen : f.pens) pen = FramePen{0, 0, kNoLine, 0, 0};
  f.brush = ChartBrush{kNoFill, 0, 0};
  f.background = 0;
  f.brush_kind = t.background_mode;
  const int32_t x = ScaleChartPosition(t.place[0], ChartAxisDirection::kAcross, proc);
  const int32_t y = ScaleChartPosition(t.place[1], ChartAxisDirection::kDown, proc);
  const int32_t width = ScaleChartPosition(t.place[2], ChartAxisDirection::kAcross, proc);
  const int32_t height = ScaleChartPosition(t.place[3], ChartAxisDirection::kDown, proc);
  f.left = x;
  f.top = y;
  f.right = AddClamped(x, width);
  f.bottom = AddClamped(y, height);
  // An older chart's vertical axis points up: its area's top lies above
  // its bottom, and so must the text's.
  const ChartSectionHeader& area = proc->Work.ChartHeader;
  if (area.top > area.bottom) std::swap(f.top, f.bottom);
  info.three = kLastWord;
  return info;
}

// The text offset record: the item placed at (a, b) thousandths of the plot
// area from its left and bottom, keeping its width and height; against a
// third of the chart area when the plot area has no width or height. In 64
// bits: a thousandth of a wide area times an offset overflows 32.
void PlaceByOffset(RecCursor* record, ChartFrameInfo* f, XlProc* proc) {
  uint16_t a_word = 0, b_word = 0;
  if (GetRecU16(record, &a_word, proc) != 0 || GetRecU16(record, &b_word, proc) != 0) return;
  const int64_t a = static_cast<int16_t>(a_word);
  const int64_t b = static_cast<int16_t>(b_word);
  const int64_t w = int64_t{f->right} - f->left;
  const int64_t h = int64_t{f->top} - f->bottom;
  const int32_t* plot = proc->Data.PlotAreaRect;
  int64_t pw = int64_t{plot[2]} - plot[0];
  int64_t ph = int64_t{plot[1]} - plot[3];
  int64_t left = 0, bottom = 0;
  if (pw == 0 || ph == 0) {
    const ChartSectionHeader& area = proc->Work.ChartHeader;
    pw = (int64_t{area.right} - area.left) / 3;
    ph = (int64_t{area.top} - area.bottom) / 3;
    left = pw + a * pw / 1000;
    bottom = ph + b * ph / 1000;
  } else {
    left = plot[0] + a * pw / 1000;
    bottom = plot[3] + b * ph / 1000;
  }
  f->left = ClampToInt32(left);
  f->bottom = ClampToInt32(bottom);
  f->right = ClampToInt32(left + w);
  f->top = ClampToInt32(bottom + h);
}

// FRAME and its block. A FRAME that no BEGIN follows has no block of its
// own: it is read as a frame with an empty block (pens of width 0, the
// brush as it was), without walking on. The records after it belong to the
// TEXT's block, not to the frame, and a walk from each such FRAME to the
// block's END would make a run of them cost the square of their number.
void ReadTextFrame(RecCursor* frame, ChartFrameInfo* f, XlProc* proc) {
  SkipRecRest(frame, proc);
  const ReaderMark after = MarkReader(proc);
  RecCursor next{};
  OpenRecord(&next, proc);
  ReturnToMark(after, proc);
  if (next.id == rec::kBegin) {
    GetFrameInfo(frame, f, proc);
    return;
  }
  FramePen pen = f->pens[1];
  pen.width = 0;
  pen.zero1 = pen.zero2 = 0;
  for (FramePen& each : f->pens) each = pen;
}

struct BlockFindings {
  uint32_t font = kNoFont;
  bool linked = false;  // an OBJECTLINK in the TEXT's own block
  uint16_t link = 0;
};

// The first walk of the block: frame, font, text offset and what the text
// is attached to.
BlockFindings ReadBlockSettings(ChartTextItemInfo* info, XlProc* proc) {
  BlockFindings found;
  BlockWalk walk{BlockStop::kMatchingEnd};
  while (NextBlockRecord(&walk, proc)) {
    RecCursor* r = &walk.record;
    uint16_t word = 0;
    switch (r->id) {
      case rec::kFrame:
        ReadTextFrame(r, &info->frame, proc);
        break;
      case rec::kFontX:
        if (GetRecU16(r, &word, proc) == 0) found.font = word;
        break;
      case kTextOffsetRecord:
        PlaceByOffset(r, &info->frame, proc);
        break;
      case rec::kObjectLink:
        if (walk.depth == 1 && GetRecU16(r, &word, proc) == 0) {
          found.linked = true;
          found.link = word;
        }
        break;
      default:
        break;
    }
  }
  return found;
}

// The font calls of an older chart's text: the chart file's own FONT
// record. A font number the file has no FONT for sends no font calls at all
// and the text is read in character set 0, as a text without FONTX: the
// chart slot and the name buffer then hold whatever an earlier lookup left,
// which is no font of this text, and which a reader resumed at a saved
// position would not have.
uint32_t PutChartFileFont(uint32_t font, XlProc* proc) {
  if (!GetChartFont(font, proc)) return 0;
  const FontEntry& entry = proc->Work.FontTable[kChartFontSlot];
  SoSetFontByName(1, proc->Work.ChartFontName, proc);
  SoSetFontSize(entry.Height / 10u, proc);
  TranslateFontAttribs(static_cast<uint16_t>(kChartFontSlot), proc);
  SoSetTextColor(kTextColourGiven, entry.ColorIndex, proc);
  SoSetCharset(entry.Charset, proc);
  return entry.Charset;
}

// SERIESTEXT: the static characters, then the end of the text. A BIFF8
// text is in 8- or 16-bit units; an older one in bytes of `charset`.
void PutTextCharacters(RecCursor* text, uint32_t charset, XlProc* proc) {
  uint8_t count = 0, flags = 0;
  SkipRecBytes(text, 2, proc);
  if (GetRecU8(text, &count, proc) != 0) count = 0;
  if (proc->Work.BiffVersion == kVersionBiff8) {
    if (GetRecU8(text, &flags, proc) != 0) count = 0;
    SoSetCharset(kCharsetUnicode, proc);
    const bool wide = (flags & kChartTextWideFlags) != 0;
    for (uint32_t i = 0; i < count; ++i) {
      uint16_t unit = 0;
      uint8_t byte = 0;
      if (wide ? GetRecU16(text, &unit, proc) != 0 : GetRecU8(text, &byte, proc) != 0) break;
      SoEmitChar(wide ? unit : byte, proc);
    }
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      uint8_t byte = 0;
      if (GetRecU8(text, &byte, proc) != 0) break;
      if (XLOutputCharWithCharSet(charset, byte, proc) == 1)
        PutLeadByteCharacter(text, byte, count, &i, proc);
    }
  }
  SoEmitControl(kControlEndOfText, proc);
}

// The item's opening: the object, its alignment, font and colour. Returns
// the character set of the item's static text.
uint32_t OpenItem(const ChartTextItemInfo& info, const TextRecord& t, uint32_t font, XlProc* proc) {
  PutChartObject(ChartCode::kTextBegin, sizeof info, &info, proc);
  PutChartObject(ChartCode::kItemBegin, 0, nullptr, proc);
  SoSetAttribute(kAlignmentAttribute, AlignmentWord(t.horizontal, t.vertical), 0, 0, proc);
  uint32_t charset = 0;
  if (font != kNoFont) {
    charset = IsBiff5PlusChart(proc) ? PutChartTextFont(static_cast<uint16_t>(font), proc)
                                     : PutChartFileFont(font, proc);
  }
  if ((t.flags & kAutomaticColour) == 0)
    SoSetTextColor(kTextColourGiven, ChartFileColor(t.colour), proc);
  return charset;
}

// The second walk of the block: the item's calls.
void SendItem(const ChartTextItemInfo& info, const TextRecord& t, uint32_t font, XlProc* proc) {
  bool started = false;
  uint32_t charset = 0;
  BlockWalk walk{BlockStop::kMatchingEnd};
  while (NextBlockRecord(&walk, proc)) {
    RecCursor* r = &walk.record;
    if (r->id == rec::kBegin && walk.depth == 1 && !started) {
      charset = OpenItem(info, t, font, proc);
      started = true;
    } else if (r->id == rec::kSeriesText && started && (t.flags & kAutomaticText) == 0) {
      PutTextCharacters(r, charset, proc);
    }
  }
  if (!started) return;
  // Closed also when the data end inside the block: the host never gets an
  // item left open.
  PutChartObject(ChartCode::kItemEnd, 0, nullptr, proc);
  PutChartObject(ChartCode::kTextEnd, 0, nullptr, proc);
}

int32_t ReadTextItem(uint32_t kind, bool kind_from_link, uint16_t axis_group, RecCursor* text,
                     XlProc* proc) {
  const TextRecord t = ReadTextRecord(text, proc);
  SkipRecRest(text, proc);
  const ReaderMark block = MarkReader(proc);
  RecCursor next{};
  OpenRecord(&next, proc);
  ReturnToMark(block, proc);
  if (next.id != rec::kBegin) return kChartReadOn;
  ChartTextItemInfo info = StartInfo(kind, t, proc);
  const BlockFindings found = ReadBlockSettings(&info, proc);
  if (kind_from_link && found.linked) info.kind = TextKindOfLink(found.link, axis_group);
  ReturnToMark(block, proc);
  SendItem(info, t, found.font, proc);
  return kChartReadOn;
}

}  // namespace

uint32_t TextKindOfLink(uint16_t link, uint16_t axis_group) {
  switch (link) {
    case kLinkValueAxis:
      return axis_group != 0 ? kSecondValueAxisTitle : kValueAxisTitle;
    case kLinkCategoryAxis:
      return kCategoryAxisTitle;
    case kLinkSeriesAxis:
      return kSeriesAxisTitle;
    default:
      return kTextAtChartLevel;
  }
}

int32_t DoTextItem(uint32_t kind, RecCursor* text, XlProc* proc) {
  return ReadTextItem(kind, false, 0, text, proc);
}

int32_t DoChartLevelText(uint16_t axis_group, RecCursor* text, XlProc* proc) {
  return ReadTextItem(kTextAtChartLevel, true, axis_group, text, proc);
}

}  // namespace xl
