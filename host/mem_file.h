// A host file handle over bytes in memory, counting the calls the filter
// makes, so tests can prove which reads reach the host. Its open routine
// makes views and compound-file streams of it (host/file_open.h); it has no
// directory on disk, so kind 9 fails.
#pragma once

#include <cstdint>
#include <span>

#include "core/common/block_file.h"
#include "host/file_open.h"

namespace host {

struct MemFileCalls {
  uint32_t read = 0;
  uint32_t seek = 0;
  uint32_t tell = 0;
  uint32_t close = 0;
};

struct MemFile {
  BlockFile file;  // first, so a BlockFile* is a MemFile*
  std::span<const uint8_t> bytes;
  uint32_t position = 0;
  MemFileCalls calls;
  bool fail_seek = false;          // make every seek fail
  bool fail_tell = false;          // make every tell fail
  const char* name = nullptr;      // answer to info 6, its leaf to info 3; null: both fail
  HandleCounts* counts = nullptr;  // given to the handles opened from this one
};

// Fills the routine words and points the handle at `bytes`; `bytes`, `name`
// and `counts` must outlive it. Its close routine only counts the call: the
// caller owns the MemFile.
void MemFileInit(MemFile* mem, std::span<const uint8_t> bytes, const char* name = nullptr,
                 HandleCounts* counts = nullptr);

// Describes `file` when it is a MemFile; false otherwise.
[[nodiscard]] bool MemFileGetSource(BlockFile* file, HandleSource* out);

}  // namespace host
