// The embedded-chart queue: chart substreams found inside worksheets, each
// streamed later as a section of its own, in the order they were queued.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// Entries the open allocates, and the least the queue grows by (it doubles).
inline constexpr uint16_t kEmbeddedChartStep = 128;
// The most entries the queue holds: its count and capacity are u16.
inline constexpr uint16_t kEmbeddedChartMax = 0xFFFF;

// Appends {header offset of the embedded chart's BOF, SectionIndex} to the
// queue. Called with the reader 8 bytes after that BOF's header (after its
// version and type words). When the queue is full and cannot grow (out of
// memory, or kEmbeddedChartMax entries) the chart is not queued.
void AddChtObj(XlProc* proc);

// True while a queued chart has not been taken yet. Like the other two, it
// first finds in the file the entries a restored position counts and this
// instance does not hold; the reader is left where it was.
bool QueuedChartLeft(XlProc* proc);

// Takes entry EmbeddedChartNext: ChartStreamOffset := its BOF offset,
// EmbeddedChartNext += 1, and the reader is moved to that BOF. False, with
// nothing changed, when no queued chart is left. The caller sets
// EmbeddedChartActive and SheetReadMode.
bool TakeQueuedChart(XlProc* proc);

}  // namespace xl
