// DoVectorSection: the chart pre-scan.
//
// Records (all versions unless noted):
//   DIMENSIONS 0x0000, 0x0200  the start of the chart's own data: ChartDataSheetOffset
//   FONT       0x0031, 0x0231  the first gives ChartFontRecordsOffset
//   CHART      0x1002  x, y, dx, dy, 4 x 32 bits: BIFF5+ 16.16 fixed-point points
//                      (fraction word first), older charts integers in file units
//   SERIES     0x1003  its offset is noted
//   BAR 0x1017  u16 overlap, u16 gap, u16 flags (first chart-type record only):
//               0x1 horizontal, 0x2 stacked, 0x4 100%
//   LINE 0x1018, RADAR 0x103E, RADARAREA 0x1040, SURFACE 0x103F, BOPPOP 0x1061
//   PIE  0x1019  u16 angle, u16 doughnut hole (length 4 or 6); a BIFF3 PIE has 2 bytes
//   AREA 0x101A  u16 flags (every AREA): 0x1 stacked, 0x2 100%
//   SCATTER 0x101B  BIFF8: u16 at offset 4, 0x1 bubbles (drawn as lines: code 4)
//   TEXT 0x1025 + block with OBJECTLINK 0x1027 (u16 link kind 4: a data label)
//   FRAME 0x1032 in the chart's own block + block with AREAFORMAT 0x100A
//               (u32 foreground, u32 background, u16 fill pattern)
//   BEGIN 0x1033, END 0x1034  depth; the owner of a top-level block is the
//               record before its BEGIN
//   CHART3D 0x103A  3-D
//   SERTOCRT 0x1045  u16 chart group, looked up by FindSeriesType
// A field a short record does not hold is not read and changes nothing.
#include "filter/chart/chart_prescan.h"

#include "filter/chart/block_walk.h"
#include "filter/chart/chart_position.h"
#include "filter/chart/chart_version.h"
#include "filter/chart/series_offsets.h"
#include "filter/chart/series_type.h"
#include "filter/format/pattern_brush.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

// ChartTypeCode values beyond the group types.
constexpr uint32_t kTypeCombination = 11;

// The default chart area: 11 x 8.5 inches in twips; 12540 across when the
// CHART record gives no width.
constexpr int32_t kDefaultWidth = 15840;
constexpr int32_t kDefaultHeight = 12240;
constexpr int32_t kNoWidthRight = 12540;
constexpr uint32_t kWhite = 0x02FFFFFF;
constexpr uint32_t kColourWord = 0x02000000;
constexpr uint16_t kLinkDataLabel = 4;
constexpr uint32_t kPenNoColour = 0x00FFFFFF;
constexpr uint32_t kWallAreaSolid = 1;

struct ScanState {
  uint16_t previous = 0;  // id of the record before the current one
  uint16_t owner = 0;     // the record whose top-level block is open
  int32_t depth = 0;
  bool type_seen = false;
  bool font_seen = false;
  uint32_t group_lookups = 0;  // SERTOCRT records looked up
};

void ResetHeader(XlProc* proc) {
  ChartSectionHeader& h = proc->Work.ChartHeader;
  h = ChartSectionHeader{
      48, 0, 0, kDefaultWidth, kDefaultHeight, 1440, 1440, kChartHeaderFlags, kWhite, 0, kWhite, 0};
  if (!IsBiff5PlusChart(proc)) {
    h.flags |= kChartHeaderYUp;
    h.top = kDefaultHeight;
    h.bottom = 0;
  }
}

// The read loop's start state of the plot frame: no line, white brush.
void ResetPlotFrame(XlProc* proc) {
  ChartFrameInfo& f = proc->Data.ChartPlotFrame;
  f = ChartFrameInfo{};
  for (FramePen& pen : f.pens) pen = FramePen{1, kColourWord, 0x1, 0, 0};
  f.brush = ChartBrush{0, kWhite, 0};
  f.background = kWhite;
  f.brush_kind = 2;
}

void ResetChartState(XlProc* proc) {
  XlData& d = proc->Data;
  XlSectionData& s = proc->SectionData;
  s.ChartFlags = 0;
  s.DataLabelTextOffset = 0;
  ClearSeriesOffsets(proc);
  d.BarSeriesCount = d.PieSeriesCount = d.SeriesIndex = d.CategoryCount = 0;
  d.GroupVaryColors = 1;
  d.CategoryAxisSeen = d.ValueAxisSeen = d.SeriesAxisSeen = d.ValueAxisCrossesAtMax = 0;
  for (uint32_t& word : d.FirstValueAxisWords) word = 0;
  for (ChartPen& pen : d.View3D.wall_pens) {
    pen.style = 0;
    pen.color = kPenNoColour;
  }
  for (ChartBrush& area : d.View3D.wall_areas) area.style = kWallAreaSolid;
  // A chart without DIMENSIONS has no data of its own: another chart's must
  // not be taken for it.
  d.ChartDataSheetOffset = 0;
  // A chart file's FONT records stand before its body; a later FONT among
  // the chart's records replaces this.
  d.ChartFontRecordsOffset = IsChartFileVersion(proc->Work.BiffVersion) ? d.FontRecordsOffset : 0;
  d.PlotAreaRect[0] = d.PlotAreaRect[1] = d.PlotAreaRect[2] = d.PlotAreaRect[3] = 0;
  d.ChartAxisGroup = 0;
  d.ChartBarSeen = 0;
  d.ChartManualPlotArea = 1;
  d.ChartObjectOpened = 0;
  d.ChartGroupsListed = 0;
  ResetPlotFrame(proc);
}

void NoteChartType(uint32_t code, ScanState* scan, XlProc* proc) {
  proc->SectionData.ChartTypeCode = scan->type_seen ? kTypeCombination : code;
  scan->type_seen = true;
}

void ReadChartArea(RecCursor* cursor, XlProc* proc) {
  ChartSectionHeader& h = proc->Work.ChartHeader;
  uint32_t x = 0, y = 0, dx = 0, dy = 0;
  const bool whole = GetRecU32(cursor, &x, proc) == 0 && GetRecU32(cursor, &y, proc) == 0 &&
                     GetRecU32(cursor, &dx, proc) == 0 && GetRecU32(cursor, &dy, proc) == 0;
  if (!whole) return;
  if (IsBiff5PlusChart(proc)) {
    // Points in 16.16 fixed point: the integer word in twips.
    h.left = h.top = 0;
    h.right = static_cast<int32_t>(dx >> 16) * 20;
    h.bottom = static_cast<int32_t>(dy >> 16) * 20;
  } else {
    h.left = static_cast<int32_t>(x);
    h.bottom = static_cast<int32_t>(y);
    h.right = AddClamped(h.left, static_cast<int32_t>(dx));
    h.top = AddClamped(h.bottom, static_cast<int32_t>(dy));
  }
  if (h.left == h.right) {
    h.left = 0;
    h.right = kNoWidthRight;
  }
  if (h.top == h.bottom) {
    h.top = IsBiff5PlusChart(proc) ? 0 : kDefaultHeight;
    h.bottom = IsBiff5PlusChart(proc) ? kDefaultHeight : 0;
  }
}

// The chart area's FRAME: its block's AREAFORMAT gives background and brush.
// A block nested in the frame's belongs to another record and is passed
// whole. The walk starts on the BEGIN itself, so a BEGIN that carries a
// payload has it skipped rather than read as the next record.
void ReadChartAreaFrame(RecCursor* frame, XlProc* proc) {
  SkipRecRest(frame, proc);
  RecCursor next{};
  OpenRecord(&next, proc);
  MySeek(nullptr, static_cast<int32_t>(next.start), kBlockSeekSet, proc);
  if (next.id != rec::kBegin) return;
  ChartSectionHeader& h = proc->Work.ChartHeader;
  BlockWalk walk{BlockStop::kMatchingEnd};
  while (NextBlockRecord(&walk, proc)) {
    walk.pass_next_block = true;
    if (walk.record.id != rec::kAreaFormat) continue;
    uint32_t foreground = 0, background = 0;
    uint16_t pattern = 0;
    if (GetRecU32(&walk.record, &foreground, proc) != 0 ||
        GetRecU32(&walk.record, &background, proc) != 0 ||
        GetRecU16(&walk.record, &pattern, proc) != 0)
      continue;
    h.background = kColourWord | (background & 0xFFFFFF);
    h.brush_color = kColourWord | (foreground & 0xFFFFFF);
    ChartBrush brush{h.brush_style, h.brush_color, h.brush_pattern};
    PatternToBrush(&brush, pattern, proc);
    h.brush_style = brush.style;
    h.brush_pattern = brush.pattern;
  }
}

// A TEXT whose block links it to series or data-point labels is the data
// labels' style.
void SearchDataLabel(RecCursor* text, XlProc* proc) {
  const uint32_t at = text->start;
  SkipRecRest(text, proc);
  RecCursor next{};
  OpenRecord(&next, proc);
  MySeek(nullptr, static_cast<int32_t>(next.start), kBlockSeekSet, proc);
  if (next.id != rec::kBegin) return;
  BlockWalk walk{BlockStop::kMatchingEnd};
  while (NextBlockRecord(&walk, proc)) {
    uint16_t kind = 0;
    if (walk.record.id == rec::kObjectLink && GetRecU16(&walk.record, &kind, proc) == 0 &&
        kind == kLinkDataLabel && proc->SectionData.DataLabelTextOffset == 0)
      proc->SectionData.DataLabelTextOffset = at;
  }
}

void ReadFlags(RecCursor* cursor, uint32_t skip, uint16_t* flags, XlProc* proc) {
  SkipRecBytes(cursor, skip, proc);
  if (GetRecU16(cursor, flags, proc) != 0) *flags = 0;
}

void ReadPie(RecCursor* cursor, ScanState* scan, XlProc* proc) {
  if (cursor->length != 4 && cursor->length != 6) {
    // The older two-byte PIE: a pie chart whatever came before.
    proc->SectionData.ChartTypeCode = kTypePie;
    scan->type_seen = true;
    return;
  }
  uint16_t hole = 0;
  ReadFlags(cursor, 2, &hole, proc);
  NoteChartType(hole != 0 ? kTypeDoughnut : kTypePie, scan, proc);
}

void ReadBar(RecCursor* cursor, ScanState* scan, XlProc* proc) {
  const bool first = !scan->type_seen;
  NoteChartType(kGroupBar, scan, proc);
  if (!first) return;
  uint16_t flags = 0;
  ReadFlags(cursor, 4, &flags, proc);
  uint32_t& chart = proc->SectionData.ChartFlags;
  if (flags & 0x1) chart |= kChartFlagHorizontal;
  if (flags & 0x2) chart |= kChartFlagStacked;
  if (flags & 0x4) chart |= kChartFlagPercent;
}

void ReadArea(RecCursor* cursor, ScanState* scan, XlProc* proc) {
  NoteChartType(kGroupArea, scan, proc);
  uint16_t flags = 0;
  ReadFlags(cursor, 0, &flags, proc);
  uint32_t& chart = proc->SectionData.ChartFlags;
  if (flags & 0x1) chart |= kChartFlagStacked;
  if (flags & 0x2) chart |= kChartFlagPercent;
}

void ReadScatter(RecCursor* cursor, ScanState* scan, XlProc* proc) {
  uint16_t flags = 0;
  if (proc->Work.BiffVersion == kVersionBiff8) ReadFlags(cursor, 4, &flags, proc);
  NoteChartType((flags & 0x1) ? kGroupLine : kGroupScatter, scan, proc);
}

// The lookups stop with the series the offset table keeps
// (kSeriesOffsetSlots): the series beyond the table are never read, and
// neither are their groups. The first lookup lists the chart's groups in one
// pass; each lookup then reads its group's block only.
void ReadSerToCrt(RecCursor* cursor, ScanState* scan, XlProc* proc) {
  uint16_t group = 0;
  if (scan->group_lookups >= kSeriesOffsetSlots || GetRecU16(cursor, &group, proc) != 0) return;
  ++scan->group_lookups;
  FindSeriesType(group, proc);
  XlData& d = proc->Data;
  if (d.SeriesGroupType == kGroupBar) ++d.BarSeriesCount;
  if (d.SeriesGroupType == kGroupPie) ++d.PieSeriesCount;
}

void ScanRecord(RecCursor* cursor, ScanState* scan, XlProc* proc) {
  XlData& d = proc->Data;
  switch (cursor->id) {
    case rec::kDimensions2:
    case rec::kDimensions:
      d.ChartDataSheetOffset = cursor->start;
      break;
    case rec::kFont:
    case rec::kFont3:
      if (!scan->font_seen) d.ChartFontRecordsOffset = cursor->start;
      scan->font_seen = true;
      break;
    case rec::kChart:
      ReadChartArea(cursor, proc);
      break;
    case rec::kSeries:
      NoteSeriesOffset(cursor->start, proc);
      break;
    case rec::kBarGroup:
      ReadBar(cursor, scan, proc);
      break;
    case rec::kLineGroup:
      NoteChartType(kGroupLine, scan, proc);
      break;
    case rec::kPieGroup:
      ReadPie(cursor, scan, proc);
      break;
    case rec::kAreaGroup:
      ReadArea(cursor, scan, proc);
      break;
    case rec::kScatterGroup:
      ReadScatter(cursor, scan, proc);
      break;
    case rec::kChartText:
      if (proc->SectionData.DataLabelTextOffset == 0) SearchDataLabel(cursor, proc);
      break;
    case rec::kFrame:
      if (scan->owner == rec::kChart && scan->depth <= 1) ReadChartAreaFrame(cursor, proc);
      break;
    case rec::kBegin:
      if (scan->depth == 0) scan->owner = scan->previous;
      ++scan->depth;
      break;
    case rec::kEnd:
      --scan->depth;
      if (scan->depth == 0) scan->owner = 0;
      break;
    case rec::kChart3d:
      proc->SectionData.ChartFlags |= kChartFlag3d;
      break;
    case rec::kRadarGroup:
    case rec::kRadarAreaGroup:
      NoteChartType(kGroupRadar, scan, proc);
      break;
    case rec::kSurfaceGroup:
      NoteChartType(kGroupSurface, scan, proc);
      break;
    case rec::kSerToCrt:
      ReadSerToCrt(cursor, scan, proc);
      break;
    case rec::kBopPop:
      NoteChartType(kTypePie, scan, proc);
      break;
    default:
      break;
  }
}

}  // namespace

void DoVectorSection(XlProc* proc) {
  const uint32_t from = proc->Data.ChartStreamOffset;
  MySeek(nullptr, static_cast<int32_t>(from), kBlockSeekSet, proc);
  ResetHeader(proc);
  ResetChartState(proc);
  ScanState scan;
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEndOfData) break;
    ScanRecord(&cursor, &scan, proc);
    scan.previous = cursor.id;
    // A handler that looked ahead may have left the reader elsewhere: only
    // what is left of the current record is skipped, from where it stands.
    SkipRecRest(&cursor, proc);
    if (cursor.id == rec::kEof) break;
  }
  MySeek(nullptr, static_cast<int32_t>(from), kBlockSeekSet, proc);
}

}  // namespace xl
