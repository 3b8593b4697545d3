// The workbook stream of a file, found as the viewer finds what to hand the
// filter: a compound file's "Workbook", "Book" or "BOOK" stream (the first
// that opens, through the handle's open routine, kind 11), the bytes behind
// a 128-byte header when the file type says so (1436, 1437), or the whole
// file when it begins with a BOF.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/common/block_file.h"

namespace host {

// What takes the workbook stream's bytes, valid only during the call.
struct StreamUser {
  void (*use)(void* context, std::span<const uint8_t> bytes);
  void* context;
};

// Hands the workbook stream of `file` (a handle of ours, host/file_open.h)
// to `use`, without a copy beyond the one a compound file's stream handle
// holds. `how` and the result as for WorkbookStreamRead.
[[nodiscard]] bool WorkbookStreamUse(BlockFile* file, const StreamUser& use, std::string* how);

// Copies the workbook stream of `file` (a handle of ours, host/file_open.h)
// into `stream`; `how` says where it was found, or why none was. False when
// the file is of no type a host reads or its compound file has no workbook
// stream. The file is left at its start.
[[nodiscard]] bool WorkbookStreamRead(BlockFile* file, std::vector<uint8_t>* stream,
                                      std::string* how);

// The column a view numbers each row's first position from, when the host
// asked for columns from `asked_first`. No call tells it: the filter sends
// a row's positions from the first column of its window without naming it,
// and the column widths go from column 0 whatever the window. The window is
// the host's unless the workbook's globals hold an OLESIZE record (an
// embedded workbook): the filter then widens it to take in the record's
// columns too (filter/sheet/read_loop.cpp WantedColumns), so the first
// column is the smaller of the two. The filter takes the last OLESIZE of
// the globals' records that holds its eight bytes (reserved word, first
// and last row, first and last column byte), and only when one of them is
// not 0 (filter/frame/globals_pass.cpp DoOleSize); so is it read here. The
// globals end as the filter's pass ends them: at an EOF, FILEPASS, a value
// cell or MULRK, or a record cut short; after a BIFF4 BOF a record of
// length 0 is passed over, an EOF among them.
[[nodiscard]] uint16_t WorkbookFirstViewColumn(std::span<const uint8_t> stream,
                                               uint16_t asked_first);
// The same for the workbook stream of `file` read as file type `file_type`
// (the one the filter is told); `asked_first` when it has none.
[[nodiscard]] uint16_t WorkbookFileFirstViewColumn(BlockFile* file, uint16_t file_type,
                                                   uint16_t asked_first);

}  // namespace host
