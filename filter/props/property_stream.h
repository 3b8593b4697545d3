// Byte reads from one property-set stream of a compound file.
//
// A property-set stream ("\x05SummaryInformation", "\x05DocumentSummary-
// Information") is small and is read byte by byte through the host's own
// handle of the stream; the workbook's read buffer is not touched. The
// reader keeps its own position and the stream's size, taken once when the
// stream is opened: a byte at or past the end reads as 0 without asking the
// host, so a damaged offset or count costs nothing beyond the stream's bytes.
//
// Every count a caller takes from the stream is bounded with
// `PropBytesLeft` before it drives a loop.
#pragma once

#include <cstdint>

#include "core/common/block_file.h"

struct XlProc;

namespace xl {

struct PropStream {
  BlockFile* file;
  uint32_t size;      // the stream's size in bytes
  uint32_t position;  // where the next byte is read from; may lie past the end
};

// Opens the stream `name` of the compound file `file` (open kind 11) and
// notes its size; false when the host has no such stream (or `file` is not
// a compound file). An opened stream is closed with PropStreamClose.
[[nodiscard]] bool PropStreamOpen(BlockFile* file, const char* name, PropStream* out);
void PropStreamClose(PropStream* stream);

// Moves to `offset` from the stream's start. An offset past the end is kept
// as the end: everything read there is 0.
void PropSeek(PropStream* stream, uint64_t offset);
// The bytes between the position and the end (0 past the end).
uint32_t PropBytesLeft(const PropStream* stream);

// One byte; 0 at or past the end or when the host's read fails.
uint8_t mypropgetc(PropStream* stream, XlProc* proc);
// Little-endian u16 and u32 from two and four such bytes.
uint16_t sumgetword(PropStream* stream, XlProc* proc);
uint32_t sumgetdword(PropStream* stream, XlProc* proc);

}  // namespace xl
