// An in-memory host file handle. Reads past the end deliver what is left and
// report success with a short count, as a disk file does; seeks may go past
// the end (reads there deliver nothing) but never before the start.
#include "host/mem_file.h"

#include <algorithm>
#include <cstring>

namespace host {
namespace {

MemFile* Self(BlockFile* file) { return reinterpret_cast<MemFile*>(file); }

int32_t MemClose(BlockFile* file) {
  ++Self(file)->calls.close;
  return 0;
}

int32_t MemRead(BlockFile* file, void* buffer, uint16_t count, uint32_t* count_read) {
  MemFile* mem = Self(file);
  ++mem->calls.read;
  const uint64_t size = mem->bytes.size();
  const uint64_t left = mem->position < size ? size - mem->position : 0;
  const auto n = static_cast<uint32_t>(std::min<uint64_t>(count, left));
  if (n > 0) std::memcpy(buffer, mem->bytes.data() + mem->position, n);
  mem->position += n;
  *count_read = n;
  return 0;
}

int32_t MemSeek(BlockFile* file, uint16_t whence, int32_t offset) {
  MemFile* mem = Self(file);
  ++mem->calls.seek;
  if (mem->fail_seek) return -1;
  int64_t base = 0;
  if (whence == kBlockSeekCur)
    base = mem->position;
  else if (whence == kBlockSeekEnd)
    base = static_cast<int64_t>(mem->bytes.size());
  else if (whence != kBlockSeekSet)
    return -1;
  const int64_t target = base + offset;
  if (target < 0 || target > UINT32_MAX) return -1;
  mem->position = static_cast<uint32_t>(target);
  return 0;
}

int32_t MemTell(BlockFile* file, uint32_t* position) {
  MemFile* mem = Self(file);
  ++mem->calls.tell;
  if (mem->fail_tell) return -1;
  *position = mem->position;
  return 0;
}

int32_t MemInfo(BlockFile*, uint32_t, void*) { return -1; }

int32_t MemOpen(BlockFile**, uint32_t, const void*, uint32_t) { return -1; }

}  // namespace

void MemFileInit(MemFile* mem, std::span<const uint8_t> bytes) {
  mem->file = BlockFile{&MemClose, &MemRead, nullptr, &MemSeek, &MemTell, &MemInfo, &MemOpen};
  mem->bytes = bytes;
  mem->position = 0;
  mem->calls = MemFileCalls{};
}

}  // namespace host
