// StreamReadChart: the chart read loop.
//
// Records handled (the rest are skipped):
//   FONT 0x0031, 0x0231      ChartFontRecordsOffset, when the pre-scan found none
//   CHART 0x1002             the chart object 0x410
//   SERIES 0x1003            DoSeries; SeriesIndex += 1
//   LEGEND 0x1015            DoLegend
//   BAR, LINE, PIE, AREA, SCATTER, CHART3D, RADAR, RADARAREA, SURFACE, BOPPOP
//                            the group readers
//   AXIS 0x101D              DoAxis with the axis group of the last AXISPARENT
//   DEFAULTTEXT 0x1024       u16 text id; with the TEXT after it, a default text style
//   TEXT 0x1025              DoTextItem
//   PLOTAREA 0x1035 + FRAME  the plot area's frame
//   AXISPARENT 0x1041        u16 axis group, u32 x, y, dx, dy: the plot area
//   SHTPROPS 0x1044          u16 flags: 0x8 the plot area is placed by POS
//   POS 0x104F               u16 x 2 placement, u32 x, y, width, height
// Output decides the checkpoints: SERIES, LEGEND, CHART, the group records,
// AXIS, TEXT and PLOTAREA with a FRAME count as output, also while their
// reader is a stand-in that sends nothing, so the checkpoints stay where the
// finished readers put them.
//
// State across calls lives in XlData (set by the pre-scan): ChartAxisGroup,
// ChartBarSeen, ChartManualPlotArea, ChartPlotFrame, ChartObjectOpened,
// PlotAreaRect, SeriesIndex, DefaultTextFontSeen; the chart area is restored
// into ChartHeader from SavedChartAreaRect at every call.
#include "filter/chart/read_loop.h"

#include "core/common/so_checkpoints.h"
#include "filter/chart/chart_calls.h"
#include "filter/chart/chart_groups.h"
#include "filter/chart/chart_position.h"
#include "filter/chart/chart_version.h"
#include "filter/chart/frame_text.h"
#include "filter/chart/legend.h"
#include "filter/chart/next_section.h"
#include "filter/chart/reader_stand_ins.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint32_t kStyleTagClass = 0xA008001C;
constexpr uint32_t kDefaultTextTags[3] = {0x0500FFFD, 0x0500FFFE, 0x0500FFFF};
constexpr uint16_t kManualPlotArea = 0x0008;
constexpr uint32_t kDefaultBarGap = 25;

void OpenChartObject(XlProc* proc) {
  PutChartObject(ChartCode::kChartBegin, 0, nullptr, proc);
  proc->Data.ChartObjectOpened = 1;
}

// The records whose reader may send chart objects or styles. Each of them
// goes inside the chart object: a chart whose CHART record is missing, or
// stands after its first series, gets 0x410 before the first of them.
bool MaySend(uint16_t id) {
  switch (id) {
    case rec::kChart:
    case rec::kSeries:
    case rec::kLegend:
    case rec::kBarGroup:
    case rec::kLineGroup:
    case rec::kPieGroup:
    case rec::kAreaGroup:
    case rec::kScatterGroup:
    case rec::kAxis:
    case rec::kChartText:
    case rec::kChart3d:
    case rec::kRadarGroup:
    case rec::kRadarAreaGroup:
    case rec::kSurfaceGroup:
    case rec::kBopPop:
    case rec::kPlotArea:
    case rec::kDefaultText:
      return true;
    default:
      return false;
  }
}

// Reads four position words; false when the record holds fewer.
bool ReadRect(RecCursor* cursor, int32_t rect[4], XlProc* proc) {
  uint32_t words[4] = {};
  for (uint32_t& word : words)
    if (GetRecU32(cursor, &word, proc) != 0) return false;
  const int32_t x = ScaleChartPosition(words[0], ChartAxisDirection::kAcross, proc);
  const int32_t y = ScaleChartPosition(words[1], ChartAxisDirection::kDown, proc);
  const int32_t dx = ScaleChartPosition(words[2], ChartAxisDirection::kAcross, proc);
  const int32_t dy = ScaleChartPosition(words[3], ChartAxisDirection::kDown, proc);
  rect[0] = x;
  rect[1] = y;
  rect[2] = AddClamped(x, dx);
  rect[3] = AddClamped(y, dy);
  return true;
}

void ReadAxisParent(RecCursor* cursor, XlProc* proc) {
  XlData& d = proc->Data;
  uint16_t group = 0;
  if (GetRecU16(cursor, &group, proc) == 0) d.ChartAxisGroup = group;
  int32_t rect[4];
  if (ReadRect(cursor, rect, proc))
    for (int i = 0; i < 4; ++i) d.PlotAreaRect[i] = rect[i];
  d.ChartManualPlotArea = 0;
}

void ReadPos(RecCursor* cursor, XlProc* proc) {
  XlData& d = proc->Data;
  SkipRecBytes(cursor, 4, proc);
  int32_t rect[4];
  if (ReadRect(cursor, rect, proc) && d.ChartManualPlotArea != 0)
    for (int i = 0; i < 4; ++i) d.PlotAreaRect[i] = rect[i];
}

// PLOTAREA: a FRAME right after it is the plot area's frame; any other
// record there is passed over once, unless it ends the chart.
int32_t ReadPlotArea(RecCursor* cursor, bool* output, XlProc* proc) {
  SkipRecRest(cursor, proc);
  RecCursor next{};
  OpenRecord(&next, proc);
  if (next.id == rec::kFrame) {
    *output = true;
    return GetFrameInfo(&next, &proc->Data.ChartPlotFrame, proc);
  }
  if (next.id == rec::kEof || next.id == rec::kEndOfData) {
    MySeek(nullptr, static_cast<int32_t>(next.start), kBlockSeekSet, proc);
    return kChartReadOn;
  }
  SkipRecRest(&next, proc);
  return kChartReadOn;
}

// DEFAULTTEXT: the TEXT after it defines a default text style (ids 0 to 3);
// anything else after it is read by the loop.
int32_t ReadDefaultText(RecCursor* cursor, XlProc* proc) {
  uint16_t text_id = 0xFFFF;
  if (GetRecU16(cursor, &text_id, proc) != 0) text_id = 0xFFFF;
  SkipRecRest(cursor, proc);
  RecCursor next{};
  OpenRecord(&next, proc);
  if (next.id != rec::kChartText) {
    MySeek(nullptr, static_cast<int32_t>(next.start), kBlockSeekSet, proc);
    return kChartReadOn;
  }
  if (text_id > 3) {
    // The TEXT record alone; its block's records come to the loop.
    SkipRecRest(&next, proc);
    return kChartReadOn;
  }
  const uint32_t slot = text_id < 2 ? text_id : 2;
  uint16_t font_seen = 0;
  const int32_t status = GetTextInfo(&next, kDefaultTextTags[slot], &font_seen, proc);
  if (font_seen != 0) proc->Data.DefaultTextFontSeen[slot] = 1;
  return status;
}

// One record; *output tells whether it counts as output.
int32_t ReadChartRecord(RecCursor* cursor, bool* output, XlProc* proc) {
  XlData& d = proc->Data;
  *output = true;
  switch (cursor->id) {
    case rec::kFont:
    case rec::kFont3:
      NoteFirst(&d.ChartFontRecordsOffset, cursor->start);
      break;
    case rec::kChart:
      return kChartReadOn;  // the chart object was opened before it
    case rec::kSeries: {
      const int32_t status = DoSeries(cursor, proc);
      ++d.SeriesIndex;
      return status;
    }
    case rec::kLegend:
      return DoLegend(cursor, proc);
    case rec::kBarGroup:
      d.ChartBarSeen = 1;
      return GetBarInfo(cursor, proc);
    case rec::kLineGroup:
      return GetLineInfo(cursor, proc);
    case rec::kPieGroup:
      return GetPieInfo(cursor, true, proc);
    case rec::kAreaGroup:
      return GetAreaInfo(cursor, proc);
    case rec::kScatterGroup:
      return GetXYInfo(cursor, proc);
    case rec::kAxis:
      return DoAxis(d.ChartAxisGroup, cursor, proc);
    case rec::kChartText:
      return DoTextItem(0, cursor, proc);
    case rec::kChart3d:
      return Get3DInfo(cursor, proc);
    case rec::kRadarGroup:
    case rec::kRadarAreaGroup:
      return GetRadarInfo(cursor, proc);
    case rec::kSurfaceGroup:
      return GetSurfaceInfo(cursor, proc);
    case rec::kBopPop:
      return GetPieInfo(cursor, false, proc);
    case rec::kPlotArea:
      *output = false;
      return ReadPlotArea(cursor, output, proc);
    case rec::kDefaultText:
      *output = false;
      return ReadDefaultText(cursor, proc);
    case rec::kAxisParent:
      ReadAxisParent(cursor, proc);
      break;
    case rec::kShtProps: {
      uint16_t flags = 0;
      if (GetRecU16(cursor, &flags, proc) == 0)
        d.ChartManualPlotArea = (flags & kManualPlotArea) != 0 ? 1 : 0;
      break;
    }
    case rec::kPos:
      ReadPos(cursor, proc);
      break;
    default:
      break;
  }
  *output = false;
  return kChartReadOn;
}

// What needs the whole chart, then the chart object's close.
void EndChart(XlProc* proc) {
  XlData& d = proc->Data;
  const XlSectionData& s = proc->SectionData;
  // A chart whose CHART record was never read still gets one whole object.
  if (d.ChartObjectOpened == 0) OpenChartObject(proc);
  if (d.ChartBarSeen == 0) {
    const BarInfo bars{static_cast<int32_t>(kDefaultBarGap), 0, {}, d.BarSeriesCount};
    PutChartObject(ChartCode::kBarInfo, sizeof bars, &bars, proc);
  }
  for (uint32_t i = 0; i < 3; ++i)
    if (d.DefaultTextFontSeen[i] == 0) XlEmptyTag(kDefaultTextTags[i], proc);
  DoCats(proc);
  ChartFrameInfo frame = d.ChartPlotFrame;
  frame.left = d.PlotAreaRect[0];
  frame.top = d.PlotAreaRect[1];
  frame.right = d.PlotAreaRect[2];
  frame.bottom = d.PlotAreaRect[3];
  PutChartAttribute(ChartCode::kPlotFrame, sizeof frame, &frame, proc);
  PutChartWord(ChartCode::kChartVersion, IsBiff5PlusChart(proc) ? 3 : 0, proc);
  PutChartWord(ChartCode::kChartType, s.ChartTypeCode, proc);
  PutChartWord(ChartCode::kChartFlags, s.ChartFlags, proc);
  PutChartObject(ChartCode::kChartEnd, 0, nullptr, proc);
}

}  // namespace

void XlEmptyTag(uint32_t tag, XlProc* proc) {
  const TagInfo info{sizeof(TagInfo), tag, 1, 0, 0, 0xFFFFFFFF, 0};
  SoOpenTag(kStyleTagClass, tag, &info, proc);
  SoCloseTag(kStyleTagClass, tag, proc);
}

int32_t StreamReadChart(XlProc* proc) {
  XlData& d = proc->Data;
  ChartSectionHeader& h = proc->Work.ChartHeader;
  h.left = d.SavedChartAreaRect[0];
  h.top = d.SavedChartAreaRect[1];
  h.right = d.SavedChartAreaRect[2];
  h.bottom = d.SavedChartAreaRect[3];
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEof || cursor.id == rec::kEndOfData) break;
    bool output = false;
    if (d.ChartObjectOpened == 0 && MaySend(cursor.id)) OpenChartObject(proc);
    if (ReadChartRecord(&cursor, &output, proc) == kChartReadAborted) return kChartReadAborted;
    SkipRecRest(&cursor, proc);
    if (!output) continue;
    const auto answer = static_cast<int16_t>(SoCheckpoint(kCheckpointChartRecord, 0, proc));
    if (answer != 0) return answer;
  }
  EndChart(proc);
  return static_cast<int16_t>(MoveChartToNextSection(proc));
}

}  // namespace xl
