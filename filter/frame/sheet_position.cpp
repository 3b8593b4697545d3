// Where a BOUNDSHEET's substream begins (sheet_position.h).
//
// The walk reads record headers only. Every record moves it on by its
// header at least, it stops at the end of the data and at the first record
// whose length runs past the end of the stream (what follows is no record
// structure), and the list holds at most kMaxSheets entries: damaged
// lengths can neither make it loop nor grow the list without bound.
#include "filter/frame/sheet_position.h"

#include <cstdlib>

#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint32_t kInitialSubstreams = 16;

bool LeadsToBof(uint32_t position, XlProc* proc) {
  SeekToOffset(position, proc);
  RecCursor cursor{};
  OpenRecord(&cursor, proc);
  return rec::IsBof(cursor.id);
}

// Appends a substream's position; false when the list cannot take it. The
// block holds 16 entries, and grows to twice its size at every power of two
// from there.
bool AddSubstream(uint32_t offset, XlProc* proc) {
  XlWorkState& w = proc->Work;
  const uint32_t count = w.SubstreamCount;
  if (count == kMaxSheets) return false;
  if (count == 0 || (count >= kInitialSubstreams && (count & (count - 1)) == 0)) {
    const uint32_t capacity = count == 0 ? kInitialSubstreams : count * 2;
    auto* grown = static_cast<uint32_t*>(
        std::realloc(w.SubstreamTable, std::size_t{capacity} * sizeof(uint32_t)));
    if (grown == nullptr) return false;
    w.SubstreamTable = grown;
  }
  w.SubstreamTable[count] = offset;
  w.SubstreamCount = count + 1;
  return true;
}

// Lists the BOF positions at depth 0 after the globals, walking from `from`,
// a record inside the globals (depth 1).
void ListSubstreams(uint32_t from, XlProc* proc) {
  XlWorkState& w = proc->Work;
  w.SubstreamsListed = 1;
  SeekToOffset(from, proc);
  uint32_t depth = 1;
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEndOfData || !RecordEndsInStream(cursor, proc)) return;
    if (rec::IsBof(cursor.id)) {
      if (depth == 0 && !AddSubstream(cursor.start, proc)) return;
      depth += 1;
    } else if (cursor.id == rec::kEof && depth > 0) {
      depth -= 1;
    }
    SkipRecRest(&cursor, proc);
  }
}

}  // namespace

uint32_t ResolveSheetBof(uint16_t ordinal, uint32_t position, uint32_t boundsheet_start,
                         XlProc* proc) {
  const uint32_t back = MyTell(nullptr, proc);
  uint32_t found = position;
  if (!LeadsToBof(position, proc)) {
    if (proc->Work.SubstreamsListed == 0) ListSubstreams(boundsheet_start, proc);
    const XlWorkState& w = proc->Work;
    if (ordinal >= 1 && ordinal <= w.SubstreamCount) found = w.SubstreamTable[ordinal - 1];
  }
  MySeek(nullptr, static_cast<int32_t>(back), kBlockSeekSet, proc);
  return found;
}

}  // namespace xl
