// A list of records of the current chart, gathered by one walk of the
// chart's records and kept in working state, for lookups that every series
// makes and that would each walk the chart again (N series x the chart).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "filter/frame/base/xl_proc.h"

namespace xl {

// Lists the entries of the chart at ChartStreamOffset from the record at
// `from` into `*list`, unless `state` holds that list already: `walk(out,
// room)` walks once, writing the first `room` entries, and returns how many
// there are; the list is ordered by `less` (the file order kept among
// equals). False when there is no room for the list (state->Known 2): the
// caller then walks for itself.
template <typename Entry, typename Walk, typename Less>
bool ListOncePerChart(ChartListState* state, Entry** list, uint32_t from, Walk walk, Less less,
                      const XlProc* proc) {
  const uint32_t chart = proc->Data.ChartStreamOffset;
  if (state->Known != 0 && state->Chart == chart && state->From == from) return state->Known == 1;
  std::free(*list);
  *list = nullptr;
  *state = ChartListState{chart, from, 0, 1, 0};
  const uint32_t count = walk(static_cast<Entry*>(nullptr), 0);
  if (count == 0) return true;
  auto* block = static_cast<Entry*>(std::calloc(count, sizeof(Entry)));
  if (block == nullptr) {
    state->Known = 2;
    return false;
  }
  state->Count = std::min(count, walk(block, count));
  std::stable_sort(block, block + state->Count, less);
  *list = block;
  return true;
}

}  // namespace xl
