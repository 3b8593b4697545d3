// Opening a file on disk: read it whole, remember its full path.
#include "host/disk_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace host {

bool ReadWholeFile(const char* path, std::vector<uint8_t>* out) {
  out->clear();
  std::FILE* stream = std::fopen(path, "rb");
  if (stream == nullptr) return false;
  constexpr std::size_t kChunk = 1 << 16;
  bool ok = true;
  for (;;) {
    const std::size_t at = out->size();
    if (at > UINT32_MAX - kChunk) {  // bigger than a 32-bit position can address
      ok = false;
      break;
    }
    out->resize(at + kChunk);
    const std::size_t n = std::fread(out->data() + at, 1, kChunk, stream);
    out->resize(at + n);
    if (n < kChunk) {
      ok = std::ferror(stream) == 0;
      break;
    }
  }
  std::fclose(stream);
  if (!ok) out->clear();
  return ok;
}

DiskFile* DiskFileOpen(const char* path, HandleCounts* counts) {
  if (path == nullptr || path[0] == '\0') return nullptr;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, &bytes)) return nullptr;
  // The full path for info code 6; the path as given when it cannot be resolved.
  std::string full = path;
  if (char* resolved = realpath(path, nullptr); resolved != nullptr) {
    full = resolved;
    std::free(resolved);
  }
  return BufferFileNew(std::move(bytes), std::move(full), true, counts);
}

}  // namespace host
