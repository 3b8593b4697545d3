// FindSeriesType.
//
// Records, listed once per chart from ChartStreamOffset to its EOF:
//   CHARTFORMAT 0x1014  16 bytes (position), u16 flags: bit 0 vary colours by point
//   AXISPARENT  0x1041  u16 axis index: 0 the first axis group, else the second
// then the group's block, to its first END:
//   BAR     0x1017  u16 overlap, u16 gap, u16 flags: 0x1 horizontal, 0x2 stacked, 0x4 100%
//   LINE    0x1018  u16 flags: 0x1 stacked, 0x2 100%
//   AREA    0x101A  as LINE
//   SCATTER 0x101B  u16 size ratio, u16 size kind, u16 flags (BIFF8): 0x1 bubbles
//   PIE 0x1019, BOPPOP 0x1061, RADAR 0x103E, RADARAREA 0x1040, SURFACE 0x103F
//   CHART3D 0x103A  the group is drawn in 3-D
//   LINEFORMAT 0x1007  u32 colour, u16 pattern, u16 weight
// A field a short record does not hold is not read and changes nothing.
#include "filter/chart/series_type.h"

#include "filter/chart/block_walk.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint16_t kVaryColors = 0x1;
constexpr uint16_t kBarHorizontal = 0x1;
constexpr uint16_t kBarStacked = 0x2;
constexpr uint16_t kBarPercent = 0x4;
constexpr uint16_t kLineStacked = 0x1;  // LINE and AREA
constexpr uint16_t kLinePercent = 0x2;
constexpr uint16_t kScatterBubbles = 0x1;

constexpr uint16_t kVaryUnread = 2;

// Lists the chart's groups in one pass from ChartStreamOffset to the EOF or
// the end of the data: for each CHARTFORMAT, where its block begins and the
// axis group and vary-colours flag the records up to it leave. Every lookup
// of the chart then reads only its group's block, however many series the
// chart has and however far a group it names would be.
void ListChartGroups(XlProc* proc) {
  XlData& d = proc->Data;
  MySeek(nullptr, static_cast<int32_t>(d.ChartStreamOffset), kBlockSeekSet, proc);
  ChartGroupEntry state{0, 0, kVaryUnread};
  d.ChartGroupCount = 0;
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEof || cursor.id == rec::kEndOfData) break;
    uint16_t word = 0;
    const bool group = cursor.id == rec::kChartFormat;
    if (group) {
      SkipRecBytes(&cursor, 16, proc);
      if (GetRecU16(&cursor, &word, proc) == 0) state.VaryColors = (word & kVaryColors) ? 1 : 0;
    } else if (cursor.id == rec::kAxisParent && GetRecU16(&cursor, &word, proc) == 0) {
      state.Secondary = word != 0 ? 1 : 0;
    }
    SkipRecRest(&cursor, proc);
    if (!group) continue;
    if (d.ChartGroupCount < kChartGroupSlots) {
      state.Offset = MyTell(nullptr, proc);
      d.ChartGroups[d.ChartGroupCount] = state;
    }
    if (d.ChartGroupCount != 0xFFFF) ++d.ChartGroupCount;
  }
  state.Offset = 0;
  d.ChartGroupsEnd = state;
  d.ChartGroupsFrom = d.ChartStreamOffset;
  d.ChartGroupsListed = 1;
}

// The state after the CHARTFORMAT of `group`, or false with the state at the
// chart's end when the chart lists no such group. A group beyond the listed
// slots counts as missing: no chart holds that many groups.
bool LookUpGroup(uint16_t group, ChartGroupEntry* entry, XlProc* proc) {
  XlData& d = proc->Data;
  if (d.ChartGroupsListed == 0 || d.ChartGroupsFrom != d.ChartStreamOffset) ListChartGroups(proc);
  const uint32_t listed =
      d.ChartGroupCount < kChartGroupSlots ? d.ChartGroupCount : kChartGroupSlots;
  if (group < listed) {
    *entry = d.ChartGroups[group];
    return true;
  }
  *entry = d.ChartGroupsEnd;
  return false;
}

void ReadFlagsAt(RecCursor* cursor, uint32_t skip, uint16_t* flags, XlProc* proc) {
  SkipRecBytes(cursor, skip, proc);
  if (GetRecU16(cursor, flags, proc) != 0) *flags = 0;
}

// The group pen's width for a LINEFORMAT weight; other weights keep it.
void SetPenWidth(uint16_t weight, ChartPen* pen) {
  uint32_t width = 0;
  switch (weight) {
    case 0xFFFF:
      width = 1;
      break;
    case 0:
      width = 5;
      break;
    case 1:
      width = 10;
      break;
    case 2:
      width = 15;
      break;
    default:
      return;
  }
  pen->width = pen->width_again = width;
}

void ReadGroupLine(RecCursor* cursor, XlProc* proc) {
  ChartPen& pen = proc->Work.SeriesPen;
  uint32_t colour = 0;
  uint16_t pattern = 0;
  uint16_t weight = 0;
  if (GetRecU32(cursor, &colour, proc) != 0) return;
  pen.color = (colour & 0xFFFFFF) | 0x02000000;
  if (GetRecU16(cursor, &pattern, proc) != 0) return;
  pen.style = pattern >= 1 && pattern <= 5 ? pattern : 0;
  if (GetRecU16(cursor, &weight, proc) == 0) SetPenWidth(weight, &pen);
}

// A LINE or AREA flags word.
void AddStacking(uint16_t flags, XlProc* proc) {
  XlData& d = proc->Data;
  if (flags & kLineStacked) d.SeriesGroupFlags |= kChartFlagStacked;
  if (flags & kLinePercent) {
    d.SeriesGroupFlags |= kChartFlagPercent;
    proc->SectionData.ChartFlags |= kChartFlagPercent;
  }
}

void ReadGroupRecord(RecCursor* cursor, XlProc* proc) {
  XlData& d = proc->Data;
  XlSectionData& s = proc->SectionData;
  uint16_t flags = 0;
  switch (cursor->id) {
    case rec::kBarGroup:
      d.SeriesGroupType = kGroupBar;
      ReadFlagsAt(cursor, 4, &flags, proc);
      if (flags & kBarHorizontal) d.SeriesGroupFlags |= kChartFlagHorizontal;
      if (flags & kBarStacked) d.SeriesGroupFlags |= kChartFlagStacked;
      if (flags & kBarPercent) {
        d.SeriesGroupFlags |= kChartFlagPercent;
        s.ChartFlags |= kChartFlagPercent;
      }
      break;
    case rec::kLineGroup:
    case rec::kAreaGroup:
      d.SeriesGroupType = cursor->id == rec::kLineGroup ? kGroupLine : kGroupArea;
      ReadFlagsAt(cursor, 0, &flags, proc);
      AddStacking(flags, proc);
      break;
    case rec::kPieGroup:
    case rec::kBopPop:
      d.SeriesGroupType = kGroupPie;
      break;
    case rec::kScatterGroup:
      d.SeriesGroupType = kGroupScatter;
      if (proc->Work.BiffVersion == kVersionBiff8) {
        ReadFlagsAt(cursor, 4, &flags, proc);
        if (flags & kScatterBubbles) d.SeriesGroupType = kGroupLine;
      }
      break;
    case rec::kRadarGroup:
    case rec::kRadarAreaGroup:
      d.SeriesGroupType = kGroupRadar;
      break;
    case rec::kSurfaceGroup:
      d.SeriesGroupType = kGroupSurface;
      d.SeriesGroupFlags = kChartFlag3d;
      s.ChartFlags |= kChartFlag3d;
      break;
    case rec::kChart3d:
      d.SeriesGroupFlags |= kChartFlag3d;
      s.ChartFlags |= kChartFlag3d;
      break;
    case rec::kLineFormat:
      ReadGroupLine(cursor, proc);
      break;
    default:
      break;
  }
}

}  // namespace

void FindSeriesType(uint16_t group, XlProc* proc) {
  XlData& d = proc->Data;
  const ReaderMark back = MarkReader(proc);
  ChartGroupEntry entry{};
  const bool found = LookUpGroup(group, &entry, proc);
  if (entry.VaryColors != kVaryUnread) d.GroupVaryColors = entry.VaryColors;
  d.SeriesGroupType = kGroupNone;
  d.SeriesGroupFlags = proc->SectionData.ChartFlags;
  if (found) {
    // The group's records up to the first END: its own, or that of a block
    // nested in it (a LEGEND's), as the group's readers take it.
    MySeek(nullptr, static_cast<int32_t>(entry.Offset), kBlockSeekSet, proc);
    BlockWalk walk{BlockStop::kFirstEnd};
    while (NextBlockRecord(&walk, proc)) ReadGroupRecord(&walk.record, proc);
  }
  d.SeriesOnSecondaryAxis = entry.Secondary;
  ReturnToMark(back, proc);
}

}  // namespace xl
