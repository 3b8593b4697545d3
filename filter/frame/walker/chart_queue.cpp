// The embedded-chart queue.
//
// The queue is one heap block of EmbeddedChartEntry records, owned by
// EmbeddedChartQueueBlock (EmbeddedChartQueueBase is the same block), made
// by the open with 128 entries and freed by MyCloseFile. It is working state;
// its cursor (EmbeddedChartNext, EmbeddedChartCount) is in XlData.
//
// A position saved by one instance may be restored into another that opened
// the same file afresh: its block then holds fewer entries
// (EmbeddedChartHeld) than the saved count says were queued. Before the
// queue is read or appended to, the missing entries are found again in the
// file: the worksheets the walker takes are read in BOUNDSHEET order (the
// single sheet of a BIFF2 to BIFF4 file) and their chart BOFs queued as the
// walker and the worksheet read loop queue them, until the saved count is
// reached. That is one pass over the sheets, once per restore that asks
// for more entries than the instance holds or looked for before.
//
// Fields read and written: EmbeddedChartQueueBlock, EmbeddedChartQueueBase,
// EmbeddedChartCapacity, EmbeddedChartHeld, EmbeddedChartSought (Work); EmbeddedChartCount,
// EmbeddedChartNext, SectionIndex, ChartStreamOffset (Data); read only:
// BoundSheetOffset, BoundSheetCount, the sheet directory, BiffVersion. No
// output routine is called.
//
// Invariants:
//   1. EmbeddedChartNext <= EmbeddedChartCount <= EmbeddedChartCapacity, and
//      the block holds EmbeddedChartCapacity entries whenever it is not null;
//      entries below EmbeddedChartHeld are valid, and only those are read.
//   2. An entry is written only at an index below EmbeddedChartCapacity, so
//      a growth that failed leaves the count at the capacity and every later
//      chart unqueued; the old block and its entries stay.
//   3. The capacity doubles (from the open's 128 entries), and grows by less
//      at the end, so neither the capacity nor the count ever passes
//      kEmbeddedChartMax; n charts cost O(n) copying.
#include "filter/frame/walker/chart_queue.h"

#include <algorithm>
#include <cstdlib>

#include "core/common/block_file.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/sheet_directory.h"
#include "filter/frame/base/sheet_kinds.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/walker/drawing_anchor.h"
#include "filter/frame/walker/extent_scan.h"
#include "filter/frame/walker/object_support.h"
#include "filter/frame/walker/sheet_walker.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

// The BOF header lies this many bytes before the reader: the 4-byte record
// header, then the version and type words.
constexpr uint32_t kBofHeaderBack = 8;
// OBJ type of a chart.
constexpr uint16_t kObjChart = 5;

// Doubles the queue, by kEmbeddedChartStep at least (less near the limit).
// False, with the queue unchanged, when it is at its limit or the block
// cannot be reallocated.
bool GrowQueue(XlProc* proc) {
  XlWorkState& w = proc->Work;
  const uint32_t capacity = w.EmbeddedChartCapacity;
  const uint32_t wanted = std::min<uint32_t>(
      capacity + std::max<uint32_t>(capacity, kEmbeddedChartStep), kEmbeddedChartMax);
  if (wanted <= w.EmbeddedChartCapacity) return false;
  void* block = std::realloc(w.EmbeddedChartQueueBlock, wanted * sizeof(EmbeddedChartEntry));
  // A failed realloc leaves the old block as it was: it stays the queue.
  if (block == nullptr) return false;
  w.EmbeddedChartQueueBlock = static_cast<EmbeddedChartEntry*>(block);
  w.EmbeddedChartQueueBase = w.EmbeddedChartQueueBlock;
  w.EmbeddedChartCapacity = static_cast<uint16_t>(wanted);
  return true;
}

// Writes entry EmbeddedChartHeld. Grown as soon as it is full, so the next
// chart has its place; when the growth fails the held count stays at the
// capacity and later charts are not queued.
bool Hold(uint32_t offset, uint16_t section, XlProc* proc) {
  XlWorkState& w = proc->Work;
  if (w.EmbeddedChartHeld >= w.EmbeddedChartCapacity) return false;
  w.EmbeddedChartQueueBase[w.EmbeddedChartHeld] = {offset, section};
  w.EmbeddedChartHeld = static_cast<uint16_t>(w.EmbeddedChartHeld + 1);
  if (w.EmbeddedChartHeld == w.EmbeddedChartCapacity) (void)GrowQueue(proc);
  return true;
}

// Whether the record `cursor` is on begins a worksheet's content, as the
// walker's scan decides it: from the first such record the read loop reads
// the sheet, ahead of it the scan. Reads through `cursor` (the reader moves
// with it, so the caller passes over the rest of the record through the
// same cursor).
bool BeginsContent(RecCursor* cursor, XlProc* proc) {
  if (rec::IsValueCell(cursor->id) || rec::IsBlankCell(cursor->id) || cursor->id == rec::kMulRk ||
      cursor->id == rec::kIxfe) {
    return true;
  }
  // The single sheet of a BIFF2 to BIFF4 file begins at its first cell
  // record: its globals pass passes drawing objects by.
  if (!IsWorkbookVersion(proc->Work.BiffVersion)) return false;
  if (cursor->id == rec::kMsoDrawing) {
    DrawingAnchor anchor{};
    if (!FindClientAnchor(cursor, &anchor, proc) || anchor.second_column > kMaxCountedColumn) {
      return false;
    }
    SkipRecRest(cursor, proc);
    return NextObjIsSupported(proc);
  }
  if (cursor->id != rec::kObj) return false;
  uint16_t type = 0, flags = 0;
  return ReadObjHeader(cursor, &type, &flags, proc) && (flags & kObjFlagHidden) == 0 &&
         XlCheckIfSupportedObjectType(type, proc) != 0;
}

// A hidden chart's OBJ before BIFF8: the read loop does not queue the chart
// BOF right behind it. Reads through `cursor`, as BeginsContent.
bool IsHiddenChartObj(RecCursor* cursor, XlProc* proc) {
  if (cursor->id != rec::kObj || proc->Work.BiffVersion == kVersionBiff8) return false;
  uint16_t type = 0, flags = 0;
  return ReadObjHeader(cursor, &type, &flags, proc) && (flags & kObjFlagHidden) != 0 &&
         type == kObjChart;
}

// Queues the embedded charts of the worksheet substream at `bof`, section
// `section`, as the walker and the read loop queue them, until `wanted`
// entries are held. The walker queues every chart ahead of the content's
// first record (so does the globals pass of the single sheet of a BIFF2 to
// BIFF4 file), and does so before the section starts, while SectionIndex
// still names the section before (0xFFFF before the first); the read loop
// queues, in the section, those behind that record but the one right
// behind a hidden chart's OBJ. A substream that is not a worksheet's queues
// nothing. False once the data ended.
bool RequeueSheet(uint32_t bof, uint16_t section, uint16_t wanted, XlProc* proc) {
  SeekToOffset(bof, proc);
  bool own_bof_seen = false;
  bool started = false;
  bool after_hidden_chart = false;
  while (proc->Work.EmbeddedChartHeld < wanted) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEndOfData) return false;
    if (cursor.id == rec::kEof) return true;
    const bool behind_hidden_chart = after_hidden_chart;
    after_hidden_chart = false;
    if (rec::IsBof(cursor.id)) {
      uint16_t version = 0, type = 0;
      const bool whole =
          GetRecU16(&cursor, &version, proc) == 0 && GetRecU16(&cursor, &type, proc) == 0;
      if (!own_bof_seen) {
        own_bof_seen = true;
        if (type != rec::kBofWorksheet) return true;
      } else if (whole && type == rec::kBofChart) {
        const bool queued = !behind_hidden_chart;
        const uint16_t at_section = started ? section : static_cast<uint16_t>(section - 1);
        if (queued && !Hold(cursor.start, at_section, proc)) return true;
        SkipRecRest(&cursor, proc);
        if (BypassChart(proc) == 0) return false;
        continue;
      } else if (started) {
        // The read loop passes over any nested substream; the walker's scan
        // reads on through one that is no chart.
        SkipRecRest(&cursor, proc);
        if (BypassChart(proc) == 0) return false;
        continue;
      }
    } else if (!own_bof_seen) {
      return true;
    } else if (started) {
      after_hidden_chart = IsHiddenChartObj(&cursor, proc);
    } else {
      started = BeginsContent(&cursor, proc);
    }
    SkipRecRest(&cursor, proc);
  }
  return true;
}

// The BOUNDSHEET records in order; each sheet of a section kind is read for
// its charts. The sheets of section kinds are the sections the walker takes,
// in order (the globals pass decided it as the walker does), so the n-th of
// them is section n.
void RequeueWorkbook(uint16_t wanted, XlProc* proc) {
  const XlData& d = proc->Data;
  if (d.BoundSheetOffset == 0) return;
  SeekToOffset(d.BoundSheetOffset, proc);
  uint16_t ordinal = 0;
  while (proc->Work.EmbeddedChartHeld < wanted && ordinal < d.BoundSheetCount) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEof || cursor.id == rec::kEndOfData) return;
    uint32_t position = 0;
    if (cursor.id == rec::kBoundSheet) {
      ordinal = static_cast<uint16_t>(ordinal + 1);
      if (IsSection(SheetKindOf(ordinal, proc)) && GetRecU32(&cursor, &position, proc) == 0) {
        const uint32_t next = cursor.start + 4 + cursor.length;
        const auto section = static_cast<uint16_t>(SectionsBefore(ordinal - 1u, proc));
        if (!RequeueSheet(SheetBofOf(ordinal, position, proc), section, wanted, proc)) {
          return;
        }
        SeekToOffset(next, proc);
        continue;
      }
    }
    SkipRecRest(&cursor, proc);
  }
}

// Finds the queue again when the instance holds fewer entries than the
// restored count. A count the file cannot give (a damaged file, or saved
// words that are not this file's) is looked for once: the search is not
// repeated until a restore asks for more. The reader is left where it was.
void HoldQueuedCharts(XlProc* proc) {
  XlWorkState& w = proc->Work;
  const uint16_t wanted = proc->Data.EmbeddedChartCount;
  if (w.EmbeddedChartQueueBase == nullptr || w.EmbeddedChartHeld >= wanted) return;
  if (wanted <= w.EmbeddedChartSought) return;
  w.EmbeddedChartSought = wanted;
  const uint32_t back = MyTell(nullptr, proc);
  w.EmbeddedChartHeld = 0;
  if (IsWorkbookVersion(w.BiffVersion)) {
    RequeueWorkbook(wanted, proc);
  } else {
    (void)RequeueSheet(0, 0, wanted, proc);
  }
  SeekToOffset(back, proc);
}

}  // namespace

void AddChtObj(XlProc* proc) {
  XlData& d = proc->Data;
  XlWorkState& w = proc->Work;
  // No block: the open failed or was closed.
  if (w.EmbeddedChartQueueBase == nullptr) return;
  const uint32_t at = MyTell(nullptr, proc);
  // A reader nearer the start than a BOF header is not after a nested BOF.
  if (at < kBofHeaderBack) return;
  HoldQueuedCharts(proc);
  // A restored count that the file could not give back leaves later charts
  // unqueued.
  if (w.EmbeddedChartHeld < d.EmbeddedChartCount) return;
  // An instance that was taken back to an earlier position holds more than
  // the count: the walk meets the same charts in the same order, so this
  // one is entry EmbeddedChartCount again and the entries behind it stay.
  if (w.EmbeddedChartHeld > d.EmbeddedChartCount) {
    w.EmbeddedChartQueueBase[d.EmbeddedChartCount] = {at - kBofHeaderBack, d.SectionIndex};
    d.EmbeddedChartCount = static_cast<uint16_t>(d.EmbeddedChartCount + 1);
    return;
  }
  if (!Hold(at - kBofHeaderBack, d.SectionIndex, proc)) return;
  d.EmbeddedChartCount = w.EmbeddedChartHeld;
}

bool QueuedChartLeft(XlProc* proc) {
  HoldQueuedCharts(proc);
  const XlData& d = proc->Data;
  const XlWorkState& w = proc->Work;
  return w.EmbeddedChartQueueBase != nullptr && d.EmbeddedChartNext < d.EmbeddedChartCount &&
         d.EmbeddedChartNext < w.EmbeddedChartHeld;
}

bool TakeQueuedChart(XlProc* proc) {
  if (!QueuedChartLeft(proc)) return false;
  XlData& d = proc->Data;
  const EmbeddedChartEntry entry = proc->Work.EmbeddedChartQueueBase[d.EmbeddedChartNext];
  d.ChartStreamOffset = entry.Offset;
  d.EmbeddedChartNext = static_cast<uint16_t>(d.EmbeddedChartNext + 1);
  MySeek(nullptr, static_cast<int32_t>(entry.Offset), kBlockSeekSet, proc);
  return true;
}

}  // namespace xl
