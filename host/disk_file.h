// A host file handle over a file on disk.
#pragma once

#include <cstdio>

#include "core/common/block_file.h"

namespace host {

struct DiskFile {
  BlockFile file;  // first, so a BlockFile* is a DiskFile*
  std::FILE* stream;
};

// Opens `path` for reading; null when it cannot be opened. Close with the
// handle's close routine, which also frees it.
DiskFile* DiskFileOpen(const char* path);

}  // namespace host
