// The workbook stream of a file, found as the viewer finds what to hand the
// filter: a compound file's "Workbook", "Book" or "BOOK" stream (the first
// that opens, through the handle's open routine, kind 11), the bytes behind
// a 128-byte header when the file type says so (1436, 1437), or the whole
// file when it begins with a BOF.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/common/block_file.h"

namespace host {

// Copies the workbook stream of `file` (a handle of ours, host/file_open.h)
// into `stream`; `how` says where it was found, or why none was. False when
// the file is of no type a host reads or its compound file has no workbook
// stream. The file is left at its start.
[[nodiscard]] bool WorkbookStreamRead(BlockFile* file, std::vector<uint8_t>* stream,
                                      std::string* how);

}  // namespace host
