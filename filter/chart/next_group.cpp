/*
 * Moves the reader past the next CHARTFORMAT, either by going straight to where a remembered
 * search ended or by reading record by record and remembering the result. A failed search is
 * remembered like a successful one, so a repeat that finds nothing is cheap too.
 */
#include "filter/chart/next_group.h"

#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/tables/record_ids.h"

namespace xl {

bool SkipPastNextChartGroup(XlProc* proc) {
  XlWorkState& w = proc->Work;
  const uint32_t chart = proc->Data.ChartStreamOffset;
  const uint32_t from = MyTell(nullptr, proc);
  // No CHARTFORMAT lies between a search's start and the record it ended
  // on, so a search from in between ends on the same record.
  for (uint16_t i = 0; i < 2; ++i) {
    const NextGroupSearch& search = w.NextGroups[i];
    if (search.Known == 0 || search.Chart != chart || from < search.From || from > search.At)
      continue;
    w.NextGroupLatest = i;
    MySeek(nullptr, static_cast<int32_t>(search.At), kBlockSeekSet, proc);
    if (search.Found == 0) return false;
    RecCursor group{};
    OpenRecord(&group, proc);
    SkipRecRest(&group, proc);
    return true;
  }
  NextGroupSearch search{chart, from, from, 1, 0};
  for (;;) {
    RecCursor record{};
    OpenRecord(&record, proc);
    search.At = record.start;
    // The reader goes back onto the EOF, so the caller's next OpenRecord meets it again instead of
    // running on past the chart.
    if (record.id == rec::kEof)
      MySeek(nullptr, static_cast<int32_t>(search.At), kBlockSeekSet, proc);
    if (record.id == rec::kEof || record.id == rec::kEndOfData) break;
    SkipRecRest(&record, proc);
    if (record.id == rec::kChartFormat) {
      search.Found = 1;
      break;
    }
  }
  // Replaces the search that did not serve the latest call; a hit above counts as service as well,
  // so two alternating searches keep one slot each.
  w.NextGroupLatest = w.NextGroupLatest == 0 ? 1 : 0;
  w.NextGroups[w.NextGroupLatest] = search;
  return search.Found != 0;
}

}  // namespace xl
