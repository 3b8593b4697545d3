// A compound-file writer for test fixtures: puts named streams into a
// version 3 compound file (512-byte sectors, 64-byte mini sectors).
//
// File layout written, in sector order after the 512-byte header:
//   the regular streams (4096 bytes or more), each in consecutive sectors
//   the mini stream (the streams under 4096 bytes, in 64-byte mini sectors)
//   the mini FAT
//   the directory (128-byte entries: root, then the streams)
//   the FAT
//   the DIFAT sectors, when the FAT has more than 109 sectors
// Every chain is consecutive and every sector is written in full, so the file
// size is 512 x (1 + sectors). The streams all sit directly below the root
// entry, in a red-black tree ordered by name length, then by upper-cased name.
#pragma once

#include <string>
#include <vector>

#include "tests/support/biff_writer_bytes.h"

namespace fixture {

struct CfbStream {
  std::u16string
      name;  // 1 to 31 UTF-16 units, no '/', '\\', ':', '!'; e.g. u"\005SummaryInformation"
  Bytes data;
};

// The compound file. Asserts that names are valid and unique and that the
// file stays within what 32-bit sector numbers address.
Bytes WriteCompoundFile(const std::vector<CfbStream>& streams);

}  // namespace fixture
