// Host file wrappers.
#include "filter/frame/base/block_io.h"

#include <cstring>

namespace xl {

int32_t VwBlockRead(BlockFile* file, void* buffer, uint16_t count, uint16_t* count_read) {
  uint32_t got = 0;
  const int32_t rc = file->read(file, buffer, count, &got);
  // A host that reports more than it was asked for is not believed beyond the
  // request: the bytes past it were never written into the buffer.
  *count_read = static_cast<uint16_t>(got < count ? got : count);
  return rc == 0 ? 0 : -1;
}

int32_t VwBlockSeek(BlockFile* file, int32_t offset, uint16_t whence) {
  return file->seek(file, whence, offset) == 0 ? 0 : -1;
}

uint32_t VwBlockTell(BlockFile* file) {
  uint32_t position = 0;
  return file->tell(file, &position) == 0 ? position : kBlockTellFailed;
}

int32_t VwBlockClose(BlockFile* file) {
  file->close(file);
  return 0;
}

BlockFile* VwBlockOpen(BlockFile* file, const char* path, uint32_t) {
  if (path == nullptr || path[0] == '\0') return nullptr;
  BlockFile* opened = nullptr;
  if (file->open(&opened, kBlockOpenPath, path, 1) == 0 && opened != nullptr) return opened;

  // Not found as given: try the last component of the path beside the file.
  const char* leaf = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '\\' || *p == '/' || *p == ':') leaf = p + 1;
  }
  BlockNamedOpen request{};
  request.parent = file;
  const std::size_t length = std::strlen(leaf);
  // A leaf that does not fit is refused rather than cut: a cut name could
  // name another file.
  if (length + 1 > sizeof request.name) return nullptr;
  std::memcpy(request.name, leaf, length + 1);
  opened = nullptr;
  if (file->open(&opened, kBlockOpenRelative, &request, 1) == 0 && opened != nullptr) return opened;
  return nullptr;
}

BlockFile* VwBlockOpenStream(BlockFile* file, const char* name) {
  BlockNamedOpen request{};
  request.parent = file;
  std::strncpy(request.name, name, sizeof request.name - 1);
  BlockFile* stream = nullptr;
  if (file->open(&stream, kBlockOpenStream, &request, 1) != 0) return nullptr;
  return stream;
}

}  // namespace xl
