/*
 * Turns the block after a DATAFORMAT into pens, brushes, markers and labels and sends them to the
 * host. For a series, attributes go out as the walk over the block meets them, and the automatic
 * format steps in when the block is absent or yields no line or fill. For a pie slice, the block
 * is first kept as a list of events, which is then sent for a given slice index. SeriesIndex,
 * SeriesGroupType, GroupVaryColors and ChartTypeCode steer the colours and fallbacks, so they must
 * be set for the current series before a call.
 */
#include "filter/chart/data_formats.h"

#include <algorithm>
#include <cstdlib>

#include "filter/chart/block_walk.h"
#include "filter/chart/chart_calls.h"
#include "filter/chart/chart_colors.h"
#include "filter/chart/chart_read_result.h"
#include "filter/chart/chart_version.h"
#include "filter/chart/label_styles.h"
#include "filter/chart/next_group.h"
#include "filter/chart/picture_fill.h"
#include "filter/chart/series_type.h"
#include "filter/format/pattern_brush.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/palettes.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint16_t kHairline = 0xFFFF;
constexpr uint16_t kLastLinePattern = 8;
constexpr uint16_t kFirstGreyPattern = 6;
constexpr uint32_t kPenNone = 5;
constexpr uint32_t kBrushNoFill = 1;
constexpr uint16_t kAreaAutomatic = 0x0001;
constexpr uint16_t kMarkerNoInterior = 0x0010;
constexpr uint16_t kMarkerNoBorder = 0x0020;
constexpr uint32_t kMarkerSquare = 2;
constexpr uint32_t kMarkerHidden = 0x4000;  // the type drawn only where the host shows markers
// kMarkerSquare with the kMarkerHidden bit already set.
constexpr uint32_t kLineMarker = 0x4002;
constexpr uint32_t kMarkerSize = 100;
constexpr uint32_t kPaletteReference = 0x01000000;
constexpr uint32_t kFillKindValue = 2;
// Host marker types by MARKERFORMAT kind 0 to 9.
constexpr uint32_t kMarkerTypes[] = {1, 2, 3, 7, 6, 8, 12, 12, 5, 4};

bool IsLineLike(uint32_t type) {
  return type == kGroupLine || type == kGroupScatter || type == kGroupRadar;
}

// Patterns 0 to 5 are pen styles as they stand, and 6 to 8 become style 0. Anything above 8
// returns `current`, so an unknown pattern leaves the pen's style alone.
uint32_t LineStyle(uint16_t pattern, uint32_t current) {
  if (pattern > kLastLinePattern) return current;
  return pattern >= kFirstGreyPattern ? 0 : pattern;
}

// A weight of 2 gives 10 and a weight of 0 gives 0. The hairline value needs its own case, as
// multiplying it would give a width of 327675.
uint32_t LineWidth(uint16_t weight) { return weight == kHairline ? 1 : uint32_t{weight} * 5; }

struct LineFields {
  uint32_t colour = 0;
  uint16_t pattern = 0;
  uint16_t weight = 0;
};

// On a short record the fields already read stay in `line`, so callers must drop it when this
// returns false.
bool ReadLine(RecCursor* record, LineFields* line, XlProc* proc) {
  return GetRecU32(record, &line->colour, proc) == 0 &&
         GetRecU16(record, &line->pattern, proc) == 0 &&
         GetRecU16(record, &line->weight, proc) == 0;
}

// The colour is left to the caller, because a series may take it from its index while a slice
// takes it from the file.
void ApplyLine(const LineFields& line, ChartPen* pen) {
  pen->style = LineStyle(line.pattern, pen->style);
  pen->width = pen->width_again = LineWidth(line.weight);
}

struct AreaFields {
  uint32_t foreground = 0;
  uint32_t background = 0;
  uint16_t pattern = 0;
  uint16_t flags = 0;
};

bool ReadArea(RecCursor* record, AreaFields* area, XlProc* proc) {
  if (GetRecU32(record, &area->foreground, proc) != 0 ||
      GetRecU32(record, &area->background, proc) != 0 ||
      GetRecU16(record, &area->pattern, proc) != 0)
    return false;
  // The flags are optional: a record that ends after the pattern is still a valid fill, and counts
  // as not automatic.
  if (GetRecU16(record, &area->flags, proc) != 0) area->flags = 0;
  return true;
}

// Which reader's rule a MARKERFORMAT follows.
enum class MarkerRule : uint8_t { kFormat, kLineDefault, kScatterDefault };

// A MARKERFORMAT into `marker`; false when the record is too short.
bool ReadMarker(RecCursor* record, MarkerRule rule, bool excel4_colors, ChartMarker* marker,
                XlProc* proc) {
  // Everything is read into locals first, so a short record leaves `marker` as it was and the
  // caller's fallback can still use it.
  uint32_t foreground = 0, background = 0;
  uint16_t kind = 0, flags = 0;
  if (GetRecU32(record, &foreground, proc) != 0 || GetRecU32(record, &background, proc) != 0 ||
      GetRecU16(record, &kind, proc) != 0 || GetRecU16(record, &flags, proc) != 0)
    return false;
  marker->border = ChartPen{0, 1, 1, ChartFileColor(foreground)};
  marker->interior = ChartBrush{0, ChartFileColor(background), 0};
  // A kind of 10 or more has no entry in the table and keeps the type the caller put in, so
  // `marker` must be initialised before the call.
  if (kind < std::size(kMarkerTypes)) marker->type = kMarkerTypes[kind];
  if (rule == MarkerRule::kScatterDefault && kind == 0) {
    marker->border.color = 0;
    // Kind 0 under the scatter default takes its colour from the series' place in the palette
    // instead of the record. The same offset also picks the type: 24 gives type 0, any other the
    // square.
    const uint32_t offset = AutoColorOffset(excel4_colors, proc);
    marker->interior.color =
        ChartPaletteIndex(proc->Data.SeriesIndex + offset, proc) | kPaletteReference;
    marker->type = offset == 24 ? 0 : kMarkerSquare;
  }
  // The comparison is with the bare type, so the hidden bit can only be added after it. The rules
  // mark opposite cases: kind 2 maps to type 3, which becomes 0x4003 under kFormat and stays 3
  // under the two defaults.
  const bool hidden =
      rule == MarkerRule::kFormat ? marker->type != kMarkerSquare : marker->type == kMarkerSquare;
  if (hidden) marker->type |= kMarkerHidden;
  // These come after the pen and brush are built, since those assignments would reset the styles.
  // Only the style changes; the colours stay in place.
  if (flags & kMarkerNoInterior) marker->interior.style = kBrushNoFill;
  if (flags & kMarkerNoBorder) marker->border.style = kPenNone;
  // The size is read in BIFF8 only, four bytes further on. In other versions, or when the record
  // ends early, the size set by the caller remains.
  if (proc->Work.BiffVersion == kVersionBiff8) {
    SkipRecBytes(record, 4, proc);
    uint32_t size = 0;
    if (GetRecU32(record, &size, proc) == 0) marker->size = size;
  }
  return true;
}

// Bit 0x2 wins over 0x1, so 0x03 gives 2. The other bits are added on top: 0x12 gives 2 | 4 = 6,
// and 0x05 gives 1 | 6 = 7.
uint32_t LabelFlags(uint8_t flags) {
  uint32_t out = (flags & 0x2) ? 2 : (flags & 0x1) ? 1 : 0;
  if (flags & 0x10) out |= 4;
  if (flags & 0x04) out |= 6;
  return out;
}

// ATTACHEDLABEL: the label flags and the label styles.
void PutLabelFlags(RecCursor* record, uint32_t point_count, XlProc* proc) {
  // An empty record still sends a flags word, 0, and the label styles after it.
  uint8_t flags = 0;
  if (GetRecU8(record, &flags, proc) != 0) flags = 0;
  PutChartWord(ChartCode::kDataLabelFlags, LabelFlags(flags), proc);
  GetLabelStyles(point_count, proc);
}

// Sends a frame without fill and then the end word. Only a label in the series' own block gets
// this; labels found in the group's defaults are sent without it.
void PutDataLabelFrame(XlProc* proc) {
  ChartFrameInfo frame{};
  for (FramePen& pen : frame.pens) pen = FramePen{0, 0, 1, 0, 0};
  frame.brush = ChartBrush{kBrushNoFill, 0, 0};
  PutChartAttribute(ChartCode::kDataLabelFrame, sizeof frame, &frame, proc);
  PutChartWord(ChartCode::kDataLabelEnd, 0, proc);
}

// `fill` is a copy, so overwriting its colour for the two shades leaves the caller's brush intact;
// DoDataFormat may still build a line marker from it. Style and pattern are the same in all three
// brushes.
void PutFillAndShades(ChartBrush fill, XlProc* proc) {
  PutChartAttribute(ChartCode::kSeriesBrush, sizeof fill, &fill, proc);
  fill.color = ChartFirstShade(proc);
  PutChartAttribute(ChartCode::kFirstShade, sizeof fill, &fill, proc);
  fill.color = ChartSecondShade(proc);
  PutChartAttribute(ChartCode::kSecondShade, sizeof fill, &fill, proc);
}

uint32_t SeriesAutoColor(bool excel4_colors, const XlProc* proc) {
  return ChartAutoColor(proc->Data.SeriesIndex + AutoColorOffset(excel4_colors, proc), proc);
}

// The group's defaults: the block of the next CHARTFORMAT from the reader,
// its data labels and (while `*marker_seen` is false) its marker by `rule`;
// kFormat... rules name how the marker is read, no rule (null) ignores it.
// The reader is put back.
void LookAtGroupDefaults(const MarkerRule* rule, bool excel4_colors, uint32_t point_count,
                         ChartMarker* marker, bool* marker_seen, XlProc* proc) {
  const ReaderMark back = MarkReader(proc);
  if (SkipPastNextChartGroup(proc)) {
    BlockWalk walk{BlockStop::kMatchingEnd};
    while (NextBlockRecord(&walk, proc)) {
      if (walk.record.id == rec::kAttachedLabel) PutLabelFlags(&walk.record, point_count, proc);
      // ReadMarker has to stay last in this test: it overwrites `marker`, which must not happen
      // when the series has its own or an earlier one was taken. A record too short to read leaves
      // the search open for the next.
      if (walk.record.id == rec::kMarkerFormat && rule != nullptr && !*marker_seen &&
          ReadMarker(&walk.record, *rule, excel4_colors, marker, proc)) {
        PutChartAttribute(ChartCode::kMarker, sizeof *marker, marker, proc);
        *marker_seen = true;
      }
    }
  }
  // Done whether or not a group was found, so that the caller goes on reading right after the
  // series' own records.
  ReturnToMark(back, proc);
}

// After the DATAFORMAT: true with the reader on the block's BEGIN header;
// false with the reader back on the record that follows.
bool AtFormatBlock(RecCursor* format, XlProc* proc) {
  // Without this skip, the rest of the DATAFORMAT's fields would be taken for the next record's
  // header. The header is only peeked at: the block walk needs to read the BEGIN itself, and any
  // other record is left for the read loop.
  SkipRecRest(format, proc);
  const ReaderMark next_record = MarkReader(proc);
  RecCursor next{};
  OpenRecord(&next, proc);
  ReturnToMark(next_record, proc);
  return next.id == rec::kBegin;
}

// With varied colours each slice has its own index, otherwise all slices share the series' one.
// Slice 3 of series 0 looks up 27 in the first case and 24 in the second.
uint32_t SliceColor(uint32_t slice, const XlProc* proc) {
  const XlData& d = proc->Data;
  return ChartAutoColor((d.GroupVaryColors != 0 ? slice : d.SeriesIndex) + 24, proc);
}

}  // namespace

// A non-zero `auto_format` takes line and fill colours from the series' position instead of the
// file, while line styles, widths and fill patterns still come from the records. Returns
// kChartReadAborted only when a picture fill was aborted.
int32_t DoDataFormat(uint16_t auto_format, bool excel4_colors, uint32_t point_count,
                     RecCursor* format, XlProc* proc) {
  const XlData& d = proc->Data;
  const uint32_t chart_type = proc->SectionData.ChartTypeCode;
  if (!AtFormatBlock(format, proc)) {
    DoDefaultDataFormat(auto_format, excel4_colors, point_count, proc);
    return kChartReadOn;
  }
  // Pen, marker and fill live across the whole walk, so a later record starts from what an earlier
  // one set, and the line marker at the end sees the last values.
  ChartPen pen{};
  ChartMarker marker{};
  marker.size = kMarkerSize;
  // A line marker made from the fill when the block has no AREAFORMAT
  // starts from the series' automatic fill.
  ChartBrush fill{0, SeriesAutoColor(excel4_colors, proc), 0};
  bool line_or_fill = false, marker_seen = false, label_seen = false;
  BlockWalk walk{BlockStop::kMatchingEnd};
  while (NextBlockRecord(&walk, proc)) {
    RecCursor* record = &walk.record;
    // Records in deeper blocks belong to other records and must not format the series.
    if (walk.depth != 1) continue;
    switch (record->id) {
      case rec::kLineFormat: {
        LineFields line;
        if (!ReadLine(record, &line, proc)) break;
        // The series' group type is asked before the chart's type because a combination chart has
        // a type code of its own, 11, which is not line-like; there only the group can tell that
        // the series is a line.
        if (auto_format == 0) {
          pen.color = ChartFileColor(line.colour);
        } else if (IsLineLike(d.SeriesGroupType)) {
          pen.color = SeriesAutoColor(excel4_colors, proc);
        } else if (IsLineLike(chart_type)) {
          pen.color =
              ChartPaletteIndex(d.SeriesIndex + AutoColorOffset(excel4_colors, proc), proc) |
              kPaletteReference;
        } else {
          pen.color = kColorWordFlag;
        }
        ApplyLine(line, &pen);
        PutChartAttribute(ChartCode::kSeriesPen, sizeof pen, &pen, proc);
        line_or_fill = true;
        break;
      }
      case rec::kMarkerFormat:
        if (ReadMarker(record, MarkerRule::kFormat, excel4_colors, &marker, proc)) {
          marker_seen = true;
          PutChartAttribute(ChartCode::kMarker, sizeof marker, &marker, proc);
        }
        break;
      case rec::kAreaFormat: {
        AreaFields area;
        if (!ReadArea(record, &area, proc)) break;
        // The foreground is the fill's colour; the background goes out as a separate word.
        fill.color = auto_format != 0 ? SeriesAutoColor(excel4_colors, proc)
                                      : ChartFileColor(area.foreground);
        PutChartWord(ChartCode::kFillBackground, ChartFileColor(area.background), proc);
        PutChartWord(ChartCode::kFillKind, kFillKindValue, proc);
        PatternToBrush(&fill, area.pattern, proc);
        PutFillAndShades(fill, proc);
        line_or_fill = true;
        break;
      }
      case rec::kAttachedLabel:
        PutLabelFlags(record, point_count, proc);
        PutDataLabelFrame(proc);
        label_seen = true;
        break;
      case rec::kPicF: {
        const PictureFillResult picture = DoPictureFill(record, &fill, proc);
        // Leaves in the middle of the block without putting the reader back, so the caller must
        // stop reading on this result.
        if (picture == PictureFillResult::kAborted) return kChartReadAborted;
        if (picture == PictureFillResult::kSent) line_or_fill = true;
        break;
      }
      default:
        break;
    }
  }
  // A LINEFORMAT or AREAFORMAT too short to read does not set the flag, so a block with nothing
  // else gets the defaults too. Labels and markers alone do not count as a format.
  if (!line_or_fill) {
    DoDefaultDataFormat(auto_format, excel4_colors, point_count, proc);
    return kChartReadOn;
  }
  // Labels and marker of the group come from one look ahead, so a label in the series' own block
  // also keeps the group's marker from being used.
  if (!label_seen) {
    const MarkerRule rule = MarkerRule::kFormat;
    LookAtGroupDefaults(&rule, excel4_colors, point_count, &marker, &marker_seen, proc);
  }
  // Decided by the series' group, not the chart's type, so line series in a combination chart get
  // this marker as well.
  if (!marker_seen && d.SeriesGroupType == kGroupLine) {
    marker = ChartMarker{kLineMarker, kMarkerSize, pen, fill};
    PutChartAttribute(ChartCode::kMarker, sizeof marker, &marker, proc);
  }
  return kChartReadOn;
}

void DoDefaultDataFormat(uint16_t, bool excel4_colors, uint32_t point_count, XlProc* proc) {
  const uint32_t group = proc->Data.SeriesGroupType;
  const uint32_t chart_type = proc->SectionData.ChartTypeCode;
  const uint32_t colour = SeriesAutoColor(excel4_colors, proc);
  ChartPen pen{0, 1, 1, IsLineLike(group) || IsLineLike(chart_type) ? colour : kColorWordFlag};
  // An automatic scatter series shows markers without a connecting line.
  if (chart_type == kGroupScatter) pen.style = kPenNone;
  const ChartBrush fill{0, colour, 0};
  // This type is what ReadMarker keeps for a kind it does not know, and what is sent below when
  // the group has no marker and the series is not a line.
  ChartMarker marker{chart_type == kGroupScatter ? 0u : 1u, kMarkerSize, pen, fill};
  PutChartAttribute(ChartCode::kSeriesPen, sizeof pen, &pen, proc);
  PutFillAndShades(fill, proc);
  bool marker_seen = false;
  const bool scatter = group == kGroupScatter || chart_type == kGroupScatter;
  const bool line = group == kGroupLine || chart_type == kGroupLine;
  // Both flags can be true, for example for a line group in a chart whose type is scatter. Scatter
  // then decides how the group's marker is read, while the line flag still decides the type when
  // none is found.
  const MarkerRule rule = scatter ? MarkerRule::kScatterDefault : MarkerRule::kLineDefault;
  // Types that are neither scatter nor line pass no rule: the group's labels are still sent, but
  // its marker is ignored.
  LookAtGroupDefaults(scatter || line ? &rule : nullptr, excel4_colors, point_count, &marker,
                      &marker_seen, proc);
  // LookAtGroupDefaults has already sent the marker it found.
  if (marker_seen) return;
  if (line) marker.type = kLineMarker;
  PutChartAttribute(ChartCode::kMarker, sizeof marker, &marker, proc);
}

namespace {

// One pass over the block of a slice's DATAFORMAT (the reader on its
// BEGIN): counts the pens and fills, and records them when `events` has
// room for them.
uint32_t WalkSliceBlock(SliceFormatEvent* events, uint32_t room, bool* fill_seen, XlProc* proc) {
  // The count goes on past `room`, so a first call with no room gives the size of the array for a
  // second. Both calls must start on the same BEGIN to agree.
  uint32_t count = 0;
  BlockWalk walk{BlockStop::kMatchingEnd};
  while (NextBlockRecord(&walk, proc)) {
    RecCursor* record = &walk.record;
    if (walk.depth != 1) continue;
    SliceFormatEvent event{};
    if (record->id == rec::kLineFormat) {
      LineFields line;
      if (!ReadLine(record, &line, proc)) continue;
      // Each line starts from a new pen, so a pattern above 8 gives style 0 here and not the style
      // of an earlier LINEFORMAT.
      ChartPen pen{0, 0, 0, ChartFileColor(line.colour)};
      ApplyLine(line, &pen);
      event = SliceFormatEvent{false, false, {pen.style, pen.width, pen.width_again, pen.color}};
    } else if (record->id == rec::kAreaFormat) {
      AreaFields area;
      if (!ReadArea(record, &area, proc)) continue;
      ChartBrush fill{0, ChartFileColor(area.foreground), 0};
      PatternToBrush(&fill, area.pattern, proc);
      // Words 1 and 2 hold the colour and pattern, where PutSliceFormat looks for them. Automatic
      // is kept as a flag because the colour depends on the slice index, which is not known here.
      event = SliceFormatEvent{
          true, (area.flags & kAreaAutomatic) != 0, {0, fill.color, fill.pattern, 0}};
      *fill_seen = true;
    } else {
      continue;
    }
    if (count < room) events[count] = event;
    ++count;
  }
  return count;
}

}  // namespace

// The caller owns the events and must release them with FreeSliceFormat. `out` is cleared without
// freeing, so it must not still hold an earlier list.
void ReadSliceFormat(RecCursor* format, SliceFormat* out, XlProc* proc) {
  *out = SliceFormat{};
  // The empty format left here makes PutSliceFormat send the default slice format.
  if (!AtFormatBlock(format, proc)) return;
  const ReaderMark block = MarkReader(proc);
  bool fill_seen = false;
  const uint32_t count = WalkSliceBlock(nullptr, 0, &fill_seen, proc);
  out->fill_seen = fill_seen;
  if (count == 0) return;
  auto* events = static_cast<SliceFormatEvent*>(std::calloc(count, sizeof(SliceFormatEvent)));
  if (events == nullptr) return;
  // The first walk has ended here; the reader returns to this place after the second one, so
  // callers find it where a single pass would have left it.
  const ReaderMark after = MarkReader(proc);
  ReturnToMark(block, proc);
  fill_seen = false;
  // The walk can return more than it stored, so the count is capped at the size of the array.
  out->count = std::min(count, WalkSliceBlock(events, count, &fill_seen, proc));
  out->events = events;
  ReturnToMark(after, proc);
}

// Sends the events in file order. The format is not changed, so one format can be sent for several
// slices, with automatic fills coloured anew for each index.
void PutSliceFormat(const SliceFormat& format, uint32_t slice, XlProc* proc) {
  for (uint32_t i = 0; i < format.count; ++i) {
    const SliceFormatEvent& event = format.events[i];
    if (event.fill) {
      const ChartBrush fill{0, event.automatic ? SliceColor(slice, proc) : event.words[1],
                            event.words[2]};
      PutChartAttribute(ChartCode::kSliceBrush, sizeof fill, &fill, proc);
    } else {
      const ChartPen pen{event.words[0], event.words[1], event.words[2], event.words[3]};
      PutChartAttribute(ChartCode::kSlicePen, sizeof pen, &pen, proc);
    }
  }
  // The test is for a fill, not for events: a block with pens alone gets the default brush and pen
  // after its own.
  if (!format.fill_seen) PutDefaultSliceFormat(slice, proc);
}

// The reset clears the pointer, so freeing the same format twice, or one that never had events,
// does nothing.
void FreeSliceFormat(SliceFormat* format) {
  std::free(format->events);
  *format = SliceFormat{};
}

// For a format used by one slice only; the events must outlive the sending, so they are freed
// last.
void DoPieDataFormat(RecCursor* format, uint32_t slice, XlProc* proc) {
  SliceFormat read{};
  ReadSliceFormat(format, &read, proc);
  PutSliceFormat(read, slice, proc);
  FreeSliceFormat(&read);
}

void PutDefaultSliceFormat(uint32_t slice, XlProc* proc) {
  const ChartBrush fill{0, SliceColor(slice, proc), 0};
  PutChartAttribute(ChartCode::kSliceBrush, sizeof fill, &fill, proc);
  const ChartPen pen{0, 1, 1, kColorWordFlag};
  PutChartAttribute(ChartCode::kSlicePen, sizeof pen, &pen, proc);
}

}  // namespace xl
