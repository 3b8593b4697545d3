/*
 * Turns one axis record and the block after it into the calls that build an axis object for the
 * host. `DoAxis` runs it: `ReadAxisRecord` picks the kind and decides whether the axis is passed
 * over, `PutAxisStart` opens the object, `ReadAxisBlockRecord` hands the block's records to their
 * readers, and `PutAxisEnd` closes it. The readers share one `AxisState`; some send at once,
 * others only store values for the end. Axes also affect one another through `proc->Data`, where
 * the seen flags, the crossing flag and the walls outlive a call, so the order of the axes in the
 * file matters.
 */
#include "filter/chart/axis.h"

#include <array>

#include "filter/chart/block_walk.h"
#include "filter/chart/chart_calls.h"
#include "filter/chart/chart_read_result.h"
#include "filter/chart/series_type.h"
#include "filter/chart/text_item.h"
#include "filter/chart/tick_labels.h"
#include "filter/format/pattern_brush.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

// AXIS types.
constexpr uint16_t kTypeCategory = 0;
constexpr uint16_t kTypeValue = 1;
constexpr uint16_t kTypeSeries = 2;
// 0x440 words.
constexpr uint32_t kObjectCategory = 1;
constexpr uint32_t kObjectScatterCategory = 4;
constexpr uint32_t kObjectValue = 0;
constexpr uint32_t kObjectSeries = 2;

// 0x432 bits.
constexpr uint32_t kFlagLog = 0x1;
constexpr uint32_t kFlagPercent = 0x2;
constexpr uint32_t kFlagReversed = 0x400;
constexpr uint32_t kFlagHidden = 0x800;
// The flags of minimum, maximum, major and minor unit, and their attributes.
constexpr std::array<uint32_t, 4> kScaleFlags = {0x4, 0x8, 0x40, 0x80};
// Same order as `kScaleFlags` and as the doubles of VALUERANGE; `ReadValueRange` uses one index
// for all three.
constexpr std::array<ChartCode, 4> kScaleCodes = {ChartCode::kAxisMinimum, ChartCode::kAxisMaximum,
                                                  ChartCode::kAxisMajorUnit,
                                                  ChartCode::kAxisMinorUnit};
constexpr uint16_t kRangeLog = 0x20;
constexpr uint16_t kRangeReversed = 0x40;
constexpr uint32_t kRangeFlagsSkip = 8;  // the crossing value in front of the flags
constexpr uint32_t kCatSerFlagsAt = 6;
constexpr uint16_t kCatSerCrossesAtMax = 0x2;
constexpr uint16_t kCatSerReversed = 0x4;

// Positions of 0x43D.
constexpr uint32_t kPositionBarFirst = 8;
constexpr uint32_t kPositionBarSecond = 16;
constexpr uint32_t kPositionFirst = 4;
constexpr uint32_t kPositionSecond = 2;

constexpr uint32_t kTicksCrossing = 3;
constexpr uint8_t kLastTickKind = 3;

// Lines the AXISLINEFORMAT names.
constexpr uint16_t kLineAxis = 0;
constexpr uint16_t kLineMajor = 1;
constexpr uint16_t kLineMinor = 2;
constexpr uint16_t kLineWalls = 3;
constexpr uint16_t kLineNone = 0xFFFF;

constexpr uint32_t kPenNone = 5;
constexpr uint32_t kColourFlag = 0x02000000;
constexpr uint32_t kAreaAutomaticColour = 0x02FFFFFF;
constexpr uint16_t kAreaAutomatic = 0x0001;
constexpr ChartPen kStartPen{0, 1, 1, kColourFlag};

// The wall slots of View3D an axis of `kind` draws: first and third for
// the category and series axes, second for the value axis, none else.
struct WallSlots {
  int first = -1;
  int second = -1;
};
WallSlots WallsOf(uint32_t kind) {
  if (kind == kAxisKindValue) return {1, -1};
  if (kind == kAxisKindCategory || kind == kAxisKindSeries) return {0, 2};
  // A kind with the group bit lands here: a category axis of the second group has kind 1, so it
  // changes no wall.
  return {};
}

// LINEFORMAT patterns 1 to 5 keep their number, 0 and the greys 6 to 8 are
// solid; any other pattern leaves the style.
uint32_t AxisPenStyle(uint16_t pattern, uint32_t style) {
  if (pattern >= 1 && pattern <= 5) return pattern;
  if (pattern == 0 || (pattern >= 6 && pattern <= 8)) return 0;
  return style;
}

// Hairline 1, narrow 5, medium 10, wide 15; any other weight leaves it.
uint32_t AxisPenWidth(uint16_t weight, uint32_t width) {
  switch (weight) {
    // The weight is a signed field read as an unsigned word, so -1 arrives as 0xFFFF.
    case 0xFFFF:
      return 1;
    case 0:
      return 5;
    case 1:
      return 10;
    case 2:
      return 15;
    default:
      return width;
  }
}

// What the axis block has given so far.
struct AxisState {
  uint32_t kind = 0;
  // The kind before the axis group's bit goes in: a value axis of the second group has `base_kind`
  // 2 and `kind` 3.
  uint32_t base_kind = 0;
  uint32_t type = 0;
  // Set for an axis that sends nothing, and also in the middle of a block once a hidden axis has
  // been closed. From then on `DoAxis` only walks to the block's end.
  bool skip = false;
  uint32_t flags = 0;
  uint32_t font = kNoTickLabelFont;
  uint16_t format = kNoTickLabelFormat;
  bool labels = true;
  bool tick_seen = false;
  uint32_t major = 0;
  uint32_t minor = 0;
  // Stays in force until the next AXISLINEFORMAT. While it is `kLineNone`, a LINEFORMAT changes
  // `pen` but sends nothing.
  uint16_t line = kLineNone;
  // Shared by the lines of the block: a LINEFORMAT that is cut short, or has an unknown pattern or
  // weight, keeps the style or width of the one before.
  ChartPen pen = kStartPen;
  ChartPen grid_pen = kStartPen;
  uint32_t grid = 0;
  ChartBrush area{};
};

// The AXIS record's fields: kind, type and whether it repeats an axis.
void ReadAxisRecord(uint16_t axis_group, RecCursor* axis, AxisState* a, XlProc* proc) {
  XlData& d = proc->Data;
  const XlSectionData& s = proc->SectionData;
  const bool percent = (s.ChartFlags & kChartFlagPercent) != 0;
  uint16_t type = 0xFFFF;
  if (GetRecU16(axis, &type, proc) != 0) type = 0xFFFF;
  switch (type) {
    case kTypeCategory:
      // Tested before the flag is set below; the other way round, the first category axis would be
      // skipped too.
      a->skip = d.CategoryAxisSeen != 0;
      a->kind = kAxisKindCategory;
      a->type = kObjectCategory;
      if (s.ChartTypeCode == kGroupScatter) {
        a->type = kObjectScatterCategory;
        if (percent) a->flags |= kFlagPercent;
      }
      d.CategoryAxisSeen = 1;
      // Starting from the stored fill means that, without an AREAFORMAT, `PutAxisEnd` writes wall
      // 0 back unchanged. It then gives the third wall that same fill.
      a->area = d.View3D.wall_areas[0];
      break;
    case kTypeValue: {
      a->kind = kAxisKindValue;
      a->type = kObjectValue;
      if (percent) a->flags |= kFlagPercent;
      uint32_t words[4] = {0, 0, 0, 0};
      for (uint32_t& word : words)
        if (GetRecU32(axis, &word, proc) != 0) word = 0;
      if (d.ValueAxisSeen != 0) {
        bool same = true, zero = true;
        for (int i = 0; i < 4; ++i) {
          same = same && words[i] == d.FirstValueAxisWords[i];
          zero = zero && words[i] == 0;
        }
        // Equal words mark a repeat only when they are not all zero. Words 5, 5, 90, 90 met twice
        // skip the second axis; 0, 0, 0, 0 met twice make it a second value axis of kind 3.
        if (same && !zero) {
          a->skip = true;
        } else {
          a->kind = kAxisKindSecondValue;
        }
      } else {
        d.ValueAxisSeen = 1;
        for (int i = 0; i < 4; ++i) d.FirstValueAxisWords[i] = words[i];
      }
      a->area = d.View3D.wall_areas[1];
      break;
    }
    case kTypeSeries:
      a->skip = d.SeriesAxisSeen != 0;
      a->kind = kAxisKindSeries;
      a->type = kObjectSeries;
      d.SeriesAxisSeen = 1;
      a->area = d.View3D.wall_areas[0];
      break;
    default:
      // A type the format does not have: skipped as a repeated axis is.
      a->skip = true;
      break;
  }
  a->base_kind = a->kind;
  // An OR, not an addition, so a second value axis stays 3 in the second group; category becomes
  // 1, value 3 and series 5.
  if (axis_group != 0) a->kind |= 1;
  SkipRecRest(axis, proc);
}

void PutAxisStart(const AxisState& a, XlProc* proc) {
  const XlSectionData& s = proc->SectionData;
  PutChartObject(ChartCode::kAxisBegin, sizeof a.kind, &a.kind, proc);
  PutChartObject(ChartCode::kAxisType, sizeof a.type, &a.type, proc);
  // The position goes out only for a first value axis of a 2-D chart that crosses at the maximum.
  // `ReadCatSerRange` sets that flag while reading a category axis, so it counts here only if that
  // axis came earlier.
  if (a.base_kind != kAxisKindValue || (s.ChartFlags & kChartFlag3d) != 0 ||
      proc->Data.ValueAxisCrossesAtMax == 0)
    return;
  const bool second = (a.kind & 1) != 0;
  uint32_t position = second ? kPositionSecond : kPositionFirst;
  if ((s.ChartFlags & kChartFlagHorizontal) != 0)
    position = second ? kPositionBarSecond : kPositionBarFirst;
  PutChartWord(ChartCode::kValueAxisPosition, position, proc);
}

void ReadTick(RecCursor* record, AxisState* a, XlProc* proc) {
  a->tick_seen = true;
  uint8_t major = 0, minor = 0, labels = 0, unused = 0;
  uint32_t colour = 0;
  if (GetRecU8(record, &major, proc) != 0) return;
  // A kind above 3 is ignored and the value held so far stays. A short record likewise keeps the
  // fields read before the gap.
  if (major <= kLastTickKind) a->major = major;
  if (GetRecU8(record, &minor, proc) != 0) return;
  if (minor <= kLastTickKind) a->minor = minor;
  if (GetRecU8(record, &labels, proc) != 0) return;
  a->labels = labels != 0;
  if (GetRecU8(record, &unused, proc) != 0 || GetRecU32(record, &colour, proc) != 0) return;
  proc->Data.TickLabelColour = colour;
}

// The scale values the file fixes: a value whose eight bytes are all 0
// (+0.0) is one the file leaves to the host.
void ReadValueRange(RecCursor* record, AxisState* a, XlProc* proc) {
  for (std::size_t i = 0; i < kScaleCodes.size(); ++i) {
    NumberValue value{{}, 0, kNumberValueDouble};
    if (GetRecBytes(record, value.value, proc) != 0) return;
    bool given = false;
    // Looks at the bytes, not the number, so -0.0 counts as given: its sign bit makes one byte
    // 0x80.
    for (uint8_t byte : value.value) given = given || byte != 0;
    if (!given) continue;
    PutChartAttribute(kScaleCodes[i], sizeof value, &value, proc);
    // The value has gone out already, but its flag waits for `PutAxisEnd`. A fixed minimum and
    // major unit give 0x4 | 0x40 = 0x44.
    a->flags |= kScaleFlags[i];
  }
  // The four doubles take 32 bytes and this skip 8 more, which puts the cursor on the flags at
  // offset 40.
  SkipRecBytes(record, kRangeFlagsSkip, proc);
  uint16_t flags = 0;
  if (GetRecU16(record, &flags, proc) != 0) return;
  if (flags & kRangeLog) a->flags |= kFlagLog;
  if (flags & kRangeReversed) a->flags |= kFlagReversed;
}

void ReadCatSerRange(RecCursor* record, AxisState* a, XlProc* proc) {
  // `base_kind` lets a category axis of the second group through, whose `kind` is 1. The record of
  // a series axis is ignored.
  if (a->base_kind != kAxisKindCategory) return;
  SkipRecBytes(record, kCatSerFlagsAt, proc);
  uint16_t flags = 0;
  if (GetRecU16(record, &flags, proc) != 0) return;
  uint16_t& crosses = proc->Data.ValueAxisCrossesAtMax;
  if (flags & kCatSerCrossesAtMax) crosses = 1;
  // Must follow the crossing test, because reversing flips its result: flags 0x4 turn 0 into 1,
  // while flags 0x6 first set 1 and then bring it back to 0.
  if (flags & kCatSerReversed) {
    a->flags |= kFlagReversed;
    crosses = crosses != 0 ? 0 : 1;
  }
}

// A hidden axis: its tick marks off, an empty item, the hidden flag alone,
// and the axis' close; nothing else of it goes out.
void PutHiddenAxis(AxisState* a, XlProc* proc) {
  // Keeps `DoAxis` from reading the rest of the block and from calling `PutAxisEnd`, which would
  // send a second `kAxisEnd`.
  a->skip = true;
  a->major = 0;
  PutChartWord(ChartCode::kMinorTicks, 0, proc);
  PutChartWord(ChartCode::kMajorTicks, 0, proc);
  PutChartObject(ChartCode::kItemBegin, 0, nullptr, proc);
  PutChartObject(ChartCode::kItemEnd, 0, nullptr, proc);
  // Assigned, not ORed: scale, log, reversed and percent flags gathered so far are dropped.
  a->flags = kFlagHidden;
  PutChartWord(ChartCode::kAxisFlags, a->flags, proc);
  PutChartObject(ChartCode::kAxisEnd, 0, nullptr, proc);
}

void ReadLine(RecCursor* record, AxisState* a, XlProc* proc) {
  uint32_t colour = 0;
  uint16_t pattern = 0, weight = 0;
  if (GetRecU32(record, &colour, proc) != 0) return;
  ChartPen& pen = a->pen;
  // Replaces the top byte of the file's colour with the flag: 0x00FF8040 becomes 0x02FF8040.
  pen.color = (colour & 0xFFFFFF) | kColourFlag;
  if (GetRecU16(record, &pattern, proc) == 0) {
    pen.style = AxisPenStyle(pattern, pen.style);
    if (GetRecU16(record, &weight, proc) == 0)
      pen.width = pen.width_again = AxisPenWidth(weight, pen.width);
  }
  // Only the axis line hides the axis; gridlines or walls with pattern 5 just take that pen. The
  // test comes before the switch so that no axis pen is sent for a hidden axis.
  if (pen.style == kPenNone && a->line == kLineAxis) {
    PutHiddenAxis(a, proc);
    return;
  }
  View3DInfo& view = proc->Data.View3D;
  switch (a->line) {
    case kLineAxis:
      PutChartAttribute(ChartCode::kAxisPen, sizeof pen, &pen, proc);
      break;
    case kLineMajor:
      PutChartAttribute(ChartCode::kMajorGridPen, sizeof pen, &pen, proc);
      a->grid_pen = pen;
      break;
    case kLineMinor:
      PutChartAttribute(ChartCode::kMinorGridPen, sizeof pen, &pen, proc);
      a->grid_pen = pen;
      break;
    case kLineWalls: {
      const WallSlots walls = WallsOf(a->kind);
      if (walls.first >= 0) view.wall_pens[walls.first] = pen;
      if (walls.second >= 0) view.wall_pens[walls.second] = pen;
      break;
    }
    default:
      break;
  }
}

void ReadArea(RecCursor* record, AxisState* a, XlProc* proc) {
  uint32_t foreground = 0, background = 0;
  uint16_t pattern = 0, flags = 0;
  if (GetRecU32(record, &foreground, proc) != 0 || GetRecU32(record, &background, proc) != 0 ||
      GetRecU16(record, &pattern, proc) != 0)
    return;
  a->area.color = (foreground & 0xFFFFFF) | kColourFlag;
  PatternToBrush(&a->area, pattern, proc);
  // Comes after the file's colour is stored, since it overrides that colour. A record that ends
  // before the flags keeps the file's colour and pattern.
  if (GetRecU16(record, &flags, proc) == 0 && (flags & kAreaAutomatic) != 0)
    a->area.color = kAreaAutomaticColour;
}

// One record of the block; kChartReadAborted when the title's reader gave up.
int32_t ReadAxisBlockRecord(RecCursor* record, AxisState* a, XlProc* proc) {
  switch (record->id) {
    case rec::kIfmt:
      if (GetRecU16(record, &a->format, proc) != 0) a->format = kNoTickLabelFormat;
      break;
    case rec::kFontX: {
      uint16_t font = 0;
      if (GetRecU16(record, &font, proc) == 0) a->font = font;
      break;
    }
    case rec::kChartText:
      return DoTextItem(AxisTitleKind(a->kind), record, proc);
    case rec::kTick:
      ReadTick(record, a, proc);
      break;
    case rec::kValueRange:
      ReadValueRange(record, a, proc);
      break;
    case rec::kCatSerRange:
      ReadCatSerRange(record, a, proc);
      break;
    case rec::kAxisLineFormat: {
      uint16_t line = kLineNone;
      if (GetRecU16(record, &line, proc) != 0) break;
      a->line = line;
      // Only gridlines are noted for the grid summary, and the last one wins: major then minor
      // leaves 2, and a later axis line or wall does not clear it.
      if (line == kLineMajor || line == kLineMinor) a->grid = line;
      break;
    }
    case rec::kLineFormat:
      ReadLine(record, a, proc);
      break;
    case rec::kAreaFormat:
      ReadArea(record, a, proc);
      break;
    default:
      break;
  }
  return kChartReadOn;
}

void PutAxisEnd(const AxisState& a, XlProc* proc) {
  View3DInfo& view = proc->Data.View3D;
  const WallSlots walls = WallsOf(a.kind);
  if (walls.first >= 0) view.wall_areas[walls.first] = a.area;
  if (walls.second >= 0) view.wall_areas[walls.second] = a.area;
  if (!a.tick_seen) {
    PutChartWord(ChartCode::kMajorTicks, kTicksCrossing, proc);
    PutChartWord(ChartCode::kMinorTicks, 0, proc);
  }
  PutChartWord(ChartCode::kMinorTicks, a.minor, proc);
  PutChartWord(ChartCode::kMajorTicks, a.major, proc);
  PutChartWord(ChartCode::kAxisFlags, a.flags, proc);
  const AxisGridInfo grid{a.kind, a.grid, a.grid_pen};
  PutChartObject(ChartCode::kAxisGrid, sizeof grid, &grid, proc);
  PutChartAttribute(ChartCode::kAxisPen, sizeof a.pen, &a.pen, proc);
  PutChartAttribute(ChartCode::kMajorGridPen, sizeof a.pen, &a.pen, proc);
  PutChartAttribute(ChartCode::kMinorGridPen, sizeof a.pen, &a.pen, proc);
  // Sent before `kAxisEnd` so that the labels fall inside the axis object. Passing `base_kind`
  // leaves out the group bit.
  if (a.labels) DoTickLabels(a.base_kind, a.font, a.format, proc);
  PutChartObject(ChartCode::kAxisEnd, 0, nullptr, proc);
}

}  // namespace

// Kind 3 covers both a second value axis and a value axis of the second group. A series axis, 4 or
// 5, takes the default.
uint32_t AxisTitleKind(uint32_t kind) {
  switch (kind) {
    case kAxisKindCategory:
    case kAxisKindCategory | 1:
      return kCategoryAxisTitle;
    case kAxisKindValue:
      return kValueAxisTitle;
    case kAxisKindSecondValue:
      return kSecondValueAxisTitle;
    default:
      return kSeriesAxisTitle;
  }
}

int32_t DoAxis(uint16_t axis_group, RecCursor* axis, XlProc* proc) {
  AxisState a;
  ReadAxisRecord(axis_group, axis, &a, proc);
  if (!a.skip) PutAxisStart(a, proc);
  BlockWalk walk{BlockStop::kFirstEnd};
  while (NextBlockRecord(&walk, proc)) {
    if (a.skip) {
      // A title's block goes whole: its END is not the axis block's.
      walk.pass_next_block = walk.record.id == rec::kChartText;
      continue;
    }
    // An abort returns without `PutAxisEnd`, so no `kAxisEnd` is sent for this axis.
    if (ReadAxisBlockRecord(&walk.record, &a, proc) == kChartReadAborted) return kChartReadAborted;
  }
  // Tested again because `PutHiddenAxis` may have set `skip` during the walk, having closed the
  // object itself.
  if (!a.skip) PutAxisEnd(a, proc);
  return kChartReadOn;
}

}  // namespace xl
