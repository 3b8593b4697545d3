/*
 * Reads a chart's frame and text records together with the block after each. The frame reader
 * sends nothing: it gathers pen and brush in the caller's ChartFrameInfo. The text reader sends
 * its style as it goes, between an open and a close tag. Both skip the rest of their own record
 * before the walk, which takes up the records that follow.
 */
#include "filter/chart/frame_text.h"

#include "filter/chart/block_walk.h"
#include "filter/chart/chart_colors.h"
#include "filter/chart/reader_stand_ins.h"
#include "filter/format/fonts.h"
#include "filter/format/palette.h"
#include "filter/format/pattern_brush.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/palettes.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

// Frame pen style bits by line pattern 0 to 8.
constexpr uint32_t kFrameStyles[] = {0, 0x80, 0x20, 0x100, 0x200, 0x1, 0, 0, 0};
constexpr uint32_t kStyleHairline = 0x4;
constexpr uint32_t kStyleWide = 0x8;
constexpr uint32_t kBrushKindFilled = 2;
constexpr uint32_t kTextColorAuto = 1;
constexpr uint32_t kTextColorGiven = 0;

// Each field is stored as soon as it is read, so a record cut short keeps what came before the cut
// and leaves the pen's old values for the rest.
void ReadFrameLine(RecCursor* record, FramePen* pen, XlProc* proc) {
  uint32_t colour = 0;
  uint16_t pattern = 0, weight = 0;
  if (GetRecU32(record, &colour, proc) != 0) return;
  pen->color = ChartFileColor(colour);
  if (GetRecU16(record, &pattern, proc) != 0) return;
  // A pattern above 8 has no entry and keeps the style the pen already had.
  if (pattern < std::size(kFrameStyles)) pen->style = kFrameStyles[pattern];
  if (GetRecU16(record, &weight, proc) != 0) return;
  // The weight's style bit is added to the pattern's: a dashed hairline gets 0x80 | 0x4 = 0x84 and
  // width 1.
  switch (static_cast<int16_t>(weight)) {
    case -1:
      pen->style |= kStyleHairline;
      pen->width = 1;
      break;
    case 0:
      pen->width = 4;
      break;
    case 1:
      pen->width = 8;
      break;
    case 2:
      pen->style |= kStyleWide;
      pen->width = 16;
      break;
    default:
      pen->width = 2;
      break;
  }
}

void ReadFrameArea(RecCursor* record, ChartFrameInfo* info, XlProc* proc) {
  uint32_t foreground = 0, background = 0;
  uint16_t pattern = 0;
  if (GetRecU32(record, &foreground, proc) != 0) return;
  info->brush.color = ChartFileColor(foreground);
  if (GetRecU32(record, &background, proc) != 0) return;
  info->background = ChartFileColor(background);
  // Set once both colours are read, so a shorter record leaves the caller's brush kind.
  info->brush_kind = kBrushKindFilled;
  if (GetRecU16(record, &pattern, proc) == 0) PatternToBrush(&info->brush, pattern, proc);
}

}  // namespace

int32_t GetFrameInfo(RecCursor* frame, ChartFrameInfo* info, XlProc* proc) {
  for (FramePen& pen : info->pens) pen.width = 0;
  SkipRecRest(frame, proc);
  // Copied after the widths are cleared, so pen 1 hands on the caller's colour and style but not
  // its width.
  FramePen pen = info->pens[1];
  BlockWalk walk{BlockStop::kFirstEnd};
  while (NextBlockRecord(&walk, proc)) {
    if (walk.record.id == rec::kLineFormat) ReadFrameLine(&walk.record, &pen, proc);
    if (walk.record.id == rec::kAreaFormat) ReadFrameArea(&walk.record, info, proc);
  }
  pen.zero1 = pen.zero2 = 0;
  for (FramePen& each : info->pens) each = pen;
  return kChartReadOn;
}

int32_t GetTextInfo(RecCursor* text, uint32_t tag, uint16_t* font_seen, XlProc* proc) {
  *font_seen = 0;
  const uint32_t parent = tag == kDefaultTextTag ? 0xFFFFFFFF : kDefaultTextTag;
  const TagInfo info{sizeof(TagInfo), tag, 1, 0, 0, parent, 0};
  SoOpenTag(kChartStyleTagClass, tag, &info, proc);
  uint32_t colour = 0;
  SkipRecBytes(text, 4, proc);
  if (GetRecU32(text, &colour, proc) != 0) colour = 0;
  // Colour 0 goes out as automatic, and so does a colour that could not be read.
  if (colour == 0) {
    SoSetTextColor(kTextColorAuto, kColorWordFlag, proc);
  } else {
    SoSetTextColor(kTextColorGiven, ChartFileColor(colour), proc);
  }
  SkipRecRest(text, proc);
  BlockWalk walk{BlockStop::kFirstEnd};
  while (NextBlockRecord(&walk, proc)) {
    uint16_t index = 0;
    if (walk.record.id != rec::kFontX || GetRecU16(&walk.record, &index, proc) != 0) continue;
    // The table is entered by the low byte alone, while SoSetFont and GetFont get the whole index.
    const uint16_t slot = index & 0xFF;
    SoSetFont(index, proc);
    GetFont(index, proc);
    const FontEntry& entry = proc->Work.FontTable[slot];
    // BIFF font heights are twentieths of a point, so 200 (10 points) goes out as 20.
    SoSetFontSize(entry.Height / 10u, proc);
    TranslateFontAttribs(slot, proc);
    PutTColorFromPal(slot, proc);
    SoSetCharset(entry.Charset, proc);
    *font_seen = 1;
  }
  // Text before BIFF8 is stored as bytes of some charset, so a style without a font still needs
  // one named.
  if (*font_seen == 0 && proc->Work.BiffVersion != kVersionBiff8)
    SoSetCharset(proc->SectionData.PropertyCharset, proc);
  SoCloseTag(kChartStyleTagClass, tag, proc);
  return kChartReadOn;
}

}  // namespace xl
