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
// `PropBytesLeft` before it drives a loop. Property values may share their
// bytes (a damaged list can point thousands of properties at one long
// string), so the reader also holds a budget of bytes per stream, many times
// what a sound stream needs (its property list, values and names, each read
// once or twice): once spent, every byte reads as 0 and the walk winds down
// without asking the host, so the work stays proportional to the stream.
#pragma once

#include <cstdint>

#include "core/common/block_file.h"

struct XlProc;

namespace xl {

struct PropStream {
  BlockFile* file;
  uint32_t size;      // the stream's size in bytes
  uint32_t position;  // where the next byte is read from; may lie past the end
  uint64_t budget;    // bytes that may still be read from the host
};

// The budget of a stream of `size` bytes.
inline constexpr uint64_t kPropReadsPerByte = 16;
inline constexpr uint64_t kPropReadSlack = 65536;
constexpr uint64_t PropReadBudget(uint32_t size) {
  return kPropReadsPerByte * size + kPropReadSlack;
}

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
