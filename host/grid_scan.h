// The grid a workbook declares, found by a bounded walk over its record
// headers: the size the work budget (host/work_budget.h) allows for, since
// the filter walks every position of each sheet's extent whatever holds it.
//
// Per substream (BOF to EOF, nested ones kept apart on a small stack) the
// largest row and column named by DIMENSIONS (0x0000, 0x0200: last row and
// column + 1, u16 or, in the 14-byte BIFF8 form, a u32 row), ROW (0x0008,
// 0x0208: row, last column + 1) and the cell records (row, column at offset
// 0 and 2; MULRK 0x00BD and MULBLANK 0x00BE name their last column in their
// last two bytes), the ranges of MERGEDCELLS (0x00E5) and the first client
// anchor of MSODRAWING (0x00EC), as the filter sizes a sheet from all of
// them (filter/frame/walker/extent_scan.cpp), clamped to 65536 x 256; the grid is the sum of rows x
// columns over substreams, plus the points every chart series declares
// (SERIES 0x1003: its category, value and bubble-size counts), which a
// chart sends one by one. Every byte is untrusted: a header that claims
// more than is left ends the walk, and the walk takes at most one step per
// four bytes. A BOUNDSHEET (0x0085) whose offset lies between the records
// of that walk starts a walk of its own there, to the EOF of the substream
// it begins or a record an earlier walk took: the filter reads the sheet
// from there.
//
// The bytes are the workbook stream of a compound file ("Workbook", else
// "Book"), else the file itself; when it does not begin with a BOF, the walk
// starts at 128 as well (files with a 128-byte header before the stream, or
// before a compound file, whose workbook stream is then walked) and the
// larger grid counts.
#pragma once

#include <cstdint>
#include <span>

namespace host {

inline constexpr uint64_t kGridMaxRows = 65536;
inline constexpr uint64_t kGridMaxColumns = 256;

// The grid of the record stream `stream` itself.
[[nodiscard]] uint64_t GridScanStream(std::span<const uint8_t> stream);

// The grid of a whole input file, as described above.
[[nodiscard]] uint64_t GridScanPositions(std::span<const uint8_t> file);

}  // namespace host
