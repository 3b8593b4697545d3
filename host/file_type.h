// The file-type identifier, found as a host finds it, through the routines
// of a BlockFile only (for a handle of this host the stream test reads its
// compound-file directory instead of opening a copy of the stream; the
// verdict is the same).
//
//   compound file (info code 4 answers 0):
//     stream "Workbook" opens (kind 11)         1438
//     stream "Book" or "BOOK" opens             1424
//     none opens                                1438 (the filter then answers -5)
//   plain file, first record a BOF (id, u16 length, u16 version, u16 type):
//     0x0009  BIFF2  worksheet 1405, chart (type 0x0020) 1529
//     0x0209  BIFF3  worksheet 1415, chart 1530
//     0x0409  BIFF4  worksheet 1419, chart 1531
//     0x0809  BIFF5  1424; BIFF8 (version 0x0600) 1438
//   a BOF at offset 128 (behind a 128-byte header):
//     0x0409  1436;  0x0809  1437
//   anything else: 0 (not recognised)
//
// The file is left positioned at its start.
#pragma once

#include <cstdint>
#include <string>

#include "core/common/block_file.h"

namespace host {

inline constexpr uint16_t kFileTypeUnknown = 0;

// The identifier of `file`, or kFileTypeUnknown; `how` (may be null) receives
// a short account of what decided it.
uint16_t FileTypeIdentify(BlockFile* file, std::string* how);

}  // namespace host
