// Walks over the records of a chart block, and look-aheads that put the
// reader back.
//
// Chart records nest: a record that owns others is followed by BEGIN
// (0x1033), its records, and END (0x1034). A walk reads records from the
// reader's position, counting the depth, and ends
//   - after the END its stop rule names (that END is consumed): the first
//     END it meets (kFirstEnd), or the END that brings the depth back to 0
//     (kMatchingEnd: a walk that starts on a BEGIN ends with its END);
//   - at the chart's EOF (0x000A), with the reader put back on the EOF's
//     header, so the walk never reads into the next substream and the read
//     loop still meets the EOF;
//   - at the end of the data (record id 0xFFFF).
// A walk may pass a nested block whole: after it hands out a record, the
// caller sets `pass_next_block`, and when the next record is BEGIN, that
// block's records up to its own END are skipped without being handed out and
// do not end the walk.
#pragma once

#include <cstdint>

#include "filter/frame/base/record_cursor.h"

namespace xl {

enum class BlockStop : uint8_t { kFirstEnd, kMatchingEnd };
enum class BlockEnd : uint8_t { kNone, kEndRecord, kEofRecord, kDataEnd };

struct BlockWalk {
  BlockStop stop;
  bool pass_next_block = false;  // set by the caller: the block after this record goes whole
  BlockEnd end = BlockEnd::kNone;
  int32_t depth = 0;
  bool open = false;  // `record` is a record handed out whose rest is still to be skipped
  RecCursor record{};
};

// Skips what is left of the record handed out last and reads the next one
// into walk->record. Returns false when the walk has ended (walk->end says
// how); BEGIN and END records are handed out as well, except the END that
// ends the walk and the records of a block passed whole.
bool NextBlockRecord(BlockWalk* walk, XlProc* proc);

// Runs a walk to its end without looking at its records.
BlockEnd SkipBlock(BlockStop stop, XlProc* proc);

// Reads records from the reader's position up to and including the first
// with id `id`: true with the reader after it; false at the chart's EOF
// (the reader put back on it) or at the end of the data.
bool SkipPastRecord(uint16_t id, XlProc* proc);

// The reader position a look-ahead returns to.
struct ReaderMark {
  uint32_t offset;
};

ReaderMark MarkReader(XlProc* proc);
void ReturnToMark(ReaderMark mark, XlProc* proc);

}  // namespace xl
