// A host file handle over a file on disk, read with the C library.
#include "host/disk_file.h"

#include <cstdint>
#include <new>

namespace host {
namespace {

DiskFile* Self(BlockFile* file) { return reinterpret_cast<DiskFile*>(file); }

int32_t DiskClose(BlockFile* file) {
  DiskFile* disk = Self(file);
  const int rc = std::fclose(disk->stream);
  delete disk;
  return rc == 0 ? 0 : -1;
}

int32_t DiskRead(BlockFile* file, void* buffer, uint16_t count, uint32_t* count_read) {
  DiskFile* disk = Self(file);
  const std::size_t n = std::fread(buffer, 1, count, disk->stream);
  *count_read = static_cast<uint32_t>(n);
  return (n < count && std::ferror(disk->stream)) ? -1 : 0;
}

int32_t DiskSeek(BlockFile* file, uint16_t whence, int32_t offset) {
  int origin = SEEK_SET;
  if (whence == kBlockSeekCur)
    origin = SEEK_CUR;
  else if (whence == kBlockSeekEnd)
    origin = SEEK_END;
  else if (whence != kBlockSeekSet)
    return -1;
  return std::fseek(Self(file)->stream, offset, origin) == 0 ? 0 : -1;
}

int32_t DiskTell(BlockFile* file, uint32_t* position) {
  const long at = std::ftell(Self(file)->stream);
  if (at < 0 || at > static_cast<long>(UINT32_MAX)) return -1;
  *position = static_cast<uint32_t>(at);
  return 0;
}

// A plain disk file is never an OLE compound file.
int32_t DiskInfo(BlockFile*, uint32_t, void*) { return -1; }

int32_t DiskOpen(BlockFile** new_file, uint32_t kind, const void* spec, uint32_t) {
  if (kind != kBlockOpenPath || spec == nullptr) return -1;
  DiskFile* disk = DiskFileOpen(static_cast<const char*>(spec));
  if (disk == nullptr) return -1;
  *new_file = &disk->file;
  return 0;
}

}  // namespace

DiskFile* DiskFileOpen(const char* path) {
  std::FILE* stream = std::fopen(path, "rb");
  if (stream == nullptr) return nullptr;
  auto* disk = new (std::nothrow) DiskFile{
      BlockFile{&DiskClose, &DiskRead, nullptr, &DiskSeek, &DiskTell, &DiskInfo, &DiskOpen},
      stream};
  if (disk == nullptr) std::fclose(stream);
  return disk;
}

}  // namespace host
