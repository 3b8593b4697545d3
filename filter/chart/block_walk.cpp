/*
 * Steps through chart records while tracking BEGIN and END. `OpenWalkRecord` reads the headers for
 * the walks and is where the chart's EOF or the end of the data stops them. `NextBlockRecord`
 * keeps its state in the caller's `BlockWalk`, so the caller may read any part of a record before
 * asking for the next.
 */
#include "filter/chart/block_walk.h"

#include "filter/frame/base/reader.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

// Reads a header; false at the EOF (the reader put back on it) or at the end
// of the data.
bool OpenWalkRecord(BlockWalk* walk, XlProc* proc) {
  OpenRecord(&walk->record, proc);
  if (walk->record.id == rec::kEndOfData) {
    walk->end = BlockEnd::kDataEnd;
    return false;
  }
  if (walk->record.id == rec::kEof) {
    MySeek(nullptr, static_cast<int32_t>(walk->record.start), kBlockSeekSet, proc);
    walk->end = BlockEnd::kEofRecord;
    return false;
  }
  return true;
}

// Skips a block whose BEGIN was just read, to its own END. False when the
// walk ended inside it.
bool SkipWholeBlock(BlockWalk* walk, XlProc* proc) {
  // Counts on its own and leaves `walk->depth` alone, since the skipped block is balanced.
  int32_t depth = 1;
  while (depth > 0) {
    SkipRecRest(&walk->record, proc);
    if (!OpenWalkRecord(walk, proc)) return false;
    if (walk->record.id == rec::kBegin) ++depth;
    if (walk->record.id == rec::kEnd) --depth;
  }
  SkipRecRest(&walk->record, proc);
  return true;
}

}  // namespace

bool NextBlockRecord(BlockWalk* walk, XlProc* proc) {
  if (walk->end != BlockEnd::kNone) return false;
  for (;;) {
    // Taken before the flag is cleared below; the request lasts for one following record only.
    const bool pass = walk->open && walk->pass_next_block;
    if (walk->open) SkipRecRest(&walk->record, proc);
    walk->open = false;
    walk->pass_next_block = false;
    if (!OpenWalkRecord(walk, proc)) return false;
    const uint16_t id = walk->record.id;
    if (id == rec::kBegin && pass) {
      if (!SkipWholeBlock(walk, proc)) return false;
      continue;
    }
    if (id == rec::kBegin) ++walk->depth;
    if (id == rec::kEnd) {
      --walk->depth;
      // With `kMatchingEnd`, a walk begun after its BEGIN also stops here: its first unmatched END
      // gives depth -1.
      if (walk->stop == BlockStop::kFirstEnd || walk->depth <= 0) {
        SkipRecRest(&walk->record, proc);
        walk->end = BlockEnd::kEndRecord;
        return false;
      }
    }
    walk->open = true;
    return true;
  }
}

BlockEnd SkipBlock(BlockStop stop, XlProc* proc) {
  BlockWalk walk{stop};
  while (NextBlockRecord(&walk, proc)) {
  }
  return walk.end;
}

bool SkipPastRecord(uint16_t id, XlProc* proc) {
  // The stop rule has no effect here, because END records are passed like others.
  BlockWalk walk{BlockStop::kFirstEnd};
  for (;;) {
    if (!OpenWalkRecord(&walk, proc)) return false;
    SkipRecRest(&walk.record, proc);
    if (walk.record.id == id) return true;
  }
}

ReaderMark MarkReader(XlProc* proc) { return ReaderMark{MyTell(nullptr, proc)}; }

void ReturnToMark(ReaderMark mark, XlProc* proc) {
  MySeek(nullptr, static_cast<int32_t>(mark.offset), kBlockSeekSet, proc);
}

}  // namespace xl
