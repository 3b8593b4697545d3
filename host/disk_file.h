// A host file handle over a file on disk. The file is read into memory
// whole when it is opened; the handle then works as every BufferFile does
// (host/file_open.h): its own position, views, streams of a compound file,
// files beside it, and its name and full path through info codes 3 and 6.
#pragma once

#include <cstdint>
#include <vector>

#include "core/common/block_file.h"
#include "host/file_open.h"

namespace host {

using DiskFile = BufferFile;

// Opens `path` for reading; null when it cannot be read or is larger than
// 4 GiB - 1 bytes. `counts`, when given, counts the handle and every handle
// opened from it. Close with the handle's close routine, which also frees it.
[[nodiscard]] DiskFile* DiskFileOpen(const char* path, HandleCounts* counts = nullptr);

// Reads the whole of `path` into `out`; false on failure or above 4 GiB - 1 bytes.
[[nodiscard]] bool ReadWholeFile(const char* path, std::vector<uint8_t>* out);

}  // namespace host
