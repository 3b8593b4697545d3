// An in-memory host file handle. Reads past the end deliver what is left and
// report success with a short count, as a disk file does; seeks may go past
// the end (reads there deliver nothing) but never before the start.
#include "host/mem_file.h"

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
  return ReadBytes(mem->bytes, &mem->position, buffer, count, count_read);
}

int32_t MemSeek(BlockFile* file, uint16_t whence, int32_t offset) {
  MemFile* mem = Self(file);
  ++mem->calls.seek;
  if (mem->fail_seek) return -1;
  return SeekBytes(mem->bytes.size(), &mem->position, whence, offset);
}

int32_t MemTell(BlockFile* file, uint32_t* position) {
  MemFile* mem = Self(file);
  ++mem->calls.tell;
  if (mem->fail_tell || position == nullptr) return -1;
  *position = mem->position;
  return 0;
}

int32_t MemInfo(BlockFile* file, uint32_t code, void* answer) {
  HandleSource source;
  if (!MemFileGetSource(file, &source)) return -1;
  return AnswerInfo(source, code, answer);
}

}  // namespace

void MemFileInit(MemFile* mem, std::span<const uint8_t> bytes, const char* name,
                 HandleCounts* counts) {
  mem->file = BlockFile{&MemClose, &MemRead, nullptr, &MemSeek, &MemTell, &MemInfo, &OpenHandle};
  mem->bytes = bytes;
  mem->position = 0;
  mem->calls = MemFileCalls{};
  mem->name = name;
  mem->counts = counts;
}

bool MemFileGetSource(BlockFile* file, HandleSource* out) {
  if (file == nullptr || file->read != &MemRead) return false;
  const MemFile* mem = Self(file);
  *out = HandleSource{mem->bytes,
                      mem->name != nullptr ? std::string_view(mem->name) : std::string_view(),
                      false, mem->counts};
  return true;
}

}  // namespace host
