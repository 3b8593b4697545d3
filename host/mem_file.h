// A host file handle over bytes in memory, counting the calls the filter
// makes, so tests can prove which reads reach the host.
#pragma once

#include <cstdint>
#include <span>

#include "core/common/block_file.h"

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
  bool fail_seek = false;  // make every seek fail
  bool fail_tell = false;  // make every tell fail
};

// Fills the routine words and points the handle at `bytes`, which must outlive it.
void MemFileInit(MemFile* mem, std::span<const uint8_t> bytes);

}  // namespace host
