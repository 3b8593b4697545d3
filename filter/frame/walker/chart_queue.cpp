// The embedded-chart queue.
//
// The queue is one heap block of EmbeddedChartEntry records, owned by
// EmbeddedChartQueueBlock (EmbeddedChartQueueBase is the same block), made
// by the open with 128 entries and freed by MyCloseFile. It is working state;
// its cursor (EmbeddedChartNext, EmbeddedChartCount) is in XlData.
//
// Fields read and written: EmbeddedChartQueueBlock, EmbeddedChartQueueBase,
// EmbeddedChartCapacity (Work); EmbeddedChartCount, EmbeddedChartNext,
// SectionIndex, ChartStreamOffset (Data). No output routine is called.
//
// Invariants:
//   1. EmbeddedChartNext <= EmbeddedChartCount <= EmbeddedChartCapacity, and
//      the block holds EmbeddedChartCapacity entries whenever it is not null.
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
#include "filter/frame/base/xl_proc.h"

namespace xl {
namespace {

// The BOF header lies this many bytes before the reader: the 4-byte record
// header, then the version and type words.
constexpr uint32_t kBofHeaderBack = 8;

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

}  // namespace

void AddChtObj(XlProc* proc) {
  XlData& d = proc->Data;
  XlWorkState& w = proc->Work;
  // No block (the open failed or was closed), or full after a failed growth.
  if (w.EmbeddedChartQueueBase == nullptr || d.EmbeddedChartCount >= w.EmbeddedChartCapacity) {
    return;
  }
  const uint32_t at = MyTell(nullptr, proc);
  // A reader nearer the start than a BOF header is not after a nested BOF.
  if (at < kBofHeaderBack) return;
  w.EmbeddedChartQueueBase[d.EmbeddedChartCount] = {at - kBofHeaderBack, d.SectionIndex};
  d.EmbeddedChartCount = static_cast<uint16_t>(d.EmbeddedChartCount + 1);
  // Grown as soon as it is full, so the next chart has its place. When the
  // growth fails the count stays at the capacity and later charts are not
  // queued (see the check above).
  if (d.EmbeddedChartCount == w.EmbeddedChartCapacity) (void)GrowQueue(proc);
}

bool QueuedChartLeft(const XlProc* proc) {
  const XlData& d = proc->Data;
  const XlWorkState& w = proc->Work;
  return w.EmbeddedChartQueueBase != nullptr && d.EmbeddedChartNext < d.EmbeddedChartCount &&
         d.EmbeddedChartNext < w.EmbeddedChartCapacity;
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
