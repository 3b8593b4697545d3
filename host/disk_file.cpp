// Opening a file on disk: read it whole, remember its full path.
#include "host/disk_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace host {

bool ReadWholeFile(const char* path, std::vector<uint8_t>* out) {
  out->clear();
  std::FILE* stream = std::fopen(path, "rb");
  if (stream == nullptr) return false;
  bool ok = true;
  // A regular file is read in one call into a buffer of its size: growing
  // the buffer as the bytes come copies a large file over and over.
  struct stat info {};
  if (fstat(fileno(stream), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    if (static_cast<uint64_t>(info.st_size) > UINT32_MAX) {  // beyond a 32-bit position
      std::fclose(stream);
      return false;
    }
    out->resize(static_cast<std::size_t>(info.st_size));
    const std::size_t n = std::fread(out->data(), 1, out->size(), stream);
    ok = n == out->size() || std::ferror(stream) == 0;
    out->resize(n);
    // At its end, as nearly always: done. A file that grew since is read on below.
    const int next = ok ? std::fgetc(stream) : EOF;
    if (next == EOF) {
      ok = ok && std::ferror(stream) == 0;
      std::fclose(stream);
      if (!ok) out->clear();
      return ok;
    }
    if (out->size() >= UINT32_MAX) ok = false;
    out->push_back(static_cast<uint8_t>(next));
  }
  // Anything else (a pipe, a device, a file that grew) in chunks.
  constexpr std::size_t kChunk = 1 << 16;
  while (ok) {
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
