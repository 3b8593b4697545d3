// The handle that owns its bytes, the routine bodies every handle here
// shares, and the open routine. See host/file_open.h for the open kinds and
// info codes answered.
#include "host/file_open.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "host/cfb.h"
#include "host/disk_file.h"
#include "host/mem_file.h"

namespace host {
namespace {

// The longest zero-terminated path a kind 1 request may hold.
constexpr std::size_t kMaxPathSize = 4096;

// The cast holds only for a handle made by BufferFileNew, and nothing here checks that. A caller
// must be one of this handle's own routines or have compared the read routine first, as
// GetHandleSource does.
BufferFile* Self(BlockFile* file) { return reinterpret_cast<BufferFile*>(file); }

int32_t BufferClose(BlockFile* file) {
  BufferFile* buffer = Self(file);
  // Counted before the delete because the pointer to the counter lives in the handle. The counter
  // itself belongs to the caller and must outlive every handle that carries it.
  if (buffer->counts != nullptr) ++buffer->counts->closed;
  delete buffer;
  return 0;
}

int32_t BufferRead(BlockFile* file, void* out, uint16_t count, uint32_t* count_read) {
  BufferFile* buffer = Self(file);
  return ReadBytes(buffer->bytes, &buffer->position, out, count, count_read);
}

int32_t BufferSeek(BlockFile* file, uint16_t whence, int32_t offset) {
  BufferFile* buffer = Self(file);
  return SeekBytes(buffer->bytes.size(), &buffer->position, whence, offset);
}

int32_t BufferTell(BlockFile* file, uint32_t* position) {
  if (position == nullptr) return -1;
  *position = Self(file)->position;
  return 0;
}

int32_t BufferInfo(BlockFile* file, uint32_t code, void* answer) {
  HandleSource source;
  if (!GetHandleSource(file, &source)) return -1;
  return AnswerInfo(source, code, answer);
}

// Writes `text` zero-terminated into the info answer buffer, cut to fit.
void PutInfoText(std::string_view text, void* answer) {
  // One byte is kept back for the terminator, so a text of kBlockInfoTextSize bytes or more loses
  // its tail.
  const std::size_t n = std::min<std::size_t>(text.size(), kBlockInfoTextSize - 1);
  char* out = static_cast<char*>(answer);
  // An empty view may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (n > 0) std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// The name of a kind 9 or 11 request, when it is zero-terminated inside its field.
bool RequestedName(const BlockNamedOpen& request, std::string_view* name) {
  const std::size_t n = strnlen(request.name, kBlockNameSize);
  // strnlen returns kBlockNameSize when the field holds no terminator, so that value means a
  // malformed name. The view handed back points into the request and is good only as long as the
  // request is.
  if (n == 0 || n == kBlockNameSize) return false;
  *name = std::string_view(request.name, n);
  return true;
}

// Turns a maker's result into a routine's answer. On failure *new_file is left untouched, so
// callers must go by the return value.
int32_t Hand(BufferFile* made, BlockFile** new_file) {
  if (made == nullptr) return -1;
  *new_file = &made->file;
  return 0;
}

int32_t OpenPath(BlockFile** new_file, const char* path) {
  if (strnlen(path, kMaxPathSize) == kMaxPathSize) return -1;
  return Hand(DiskFileOpen(path, nullptr), new_file);
}

int32_t OpenView(BlockFile** new_file, const BlockViewOpen& request) {
  HandleSource source;
  if (!GetHandleSource(request.parent, &source)) return -1;
  // An offset equal to the size is accepted and gives an empty handle: for a 100-byte parent, 100
  // opens and 101 fails. The check must come before the copy, which would otherwise start past the
  // end.
  if (request.marker != kBlockViewToEnd || request.offset > source.bytes.size()) return -1;
  std::vector<uint8_t> bytes(source.bytes.begin() + request.offset, source.bytes.end());
  // The view keeps the parent's path and on_disk flag, so a kind 9 request made on the view still
  // looks beside the original file.
  return Hand(
      BufferFileNew(std::move(bytes), std::string(source.path), source.on_disk, source.counts),
      new_file);
}

int32_t OpenBeside(BlockFile** new_file, const BlockNamedOpen& request) {
  HandleSource source;
  std::string_view name;
  if (!GetHandleSource(request.parent, &source) || !source.on_disk ||
      !RequestedName(request, &name))
    return -1;
  // The directory is kept with its slash: "/a/b.xls" and the name "c.xls" give "/a/c.xls". A path
  // without a slash leaves the name alone, which then resolves against the current directory.
  const std::size_t slash = source.path.rfind('/');
  std::string path(slash == std::string_view::npos ? std::string_view()
                                                   : source.path.substr(0, slash + 1));
  path += name;
  return Hand(DiskFileOpen(path.c_str(), source.counts), new_file);
}

int32_t OpenStream(BlockFile** new_file, const BlockNamedOpen& request) {
  HandleSource source;
  std::string_view name;
  if (!GetHandleSource(request.parent, &source) || !RequestedName(request, &name)) return -1;
  CfbFile cfb;
  // The container is parsed again for each request and nothing is cached. The stream's bytes are
  // copied out below, so the parse can be dropped on return.
  if (CfbOpen(source.bytes, &cfb) != CfbStatus::kOk) return -1;
  const uint32_t entry = CfbFindStream(cfb, name);
  if (entry == kCfbNoStream) return -1;
  std::vector<uint8_t> bytes;
  if (CfbReadStream(cfb, entry, &bytes) != CfbStatus::kOk) return -1;
  return Hand(
      BufferFileNew(std::move(bytes), std::string(source.path), source.on_disk, source.counts),
      new_file);
}

}  // namespace

BufferFile* BufferFileNew(std::vector<uint8_t> bytes, std::string path, bool on_disk,
                          HandleCounts* counts) {
  // Positions are 32-bit, so a larger buffer would have bytes no seek could reach.
  if (bytes.size() > UINT32_MAX) return nullptr;
  // The routines are given by position and must follow BlockFile's member order. The address of
  // BufferRead also marks the handle as a BufferFile for GetHandleSource.
  auto* made =
      new (std::nothrow) BufferFile{BlockFile{&BufferClose, &BufferRead, nullptr, &BufferSeek,
                                              &BufferTell, &BufferInfo, &OpenHandle},
                                    std::move(bytes),
                                    0,
                                    std::move(path),
                                    on_disk,
                                    counts};
  // Counted only once the handle exists, so a failed open does not upset the balance with closed.
  if (made != nullptr && counts != nullptr) ++counts->opened;
  return made;
}

bool GetHandleSource(BlockFile* file, HandleSource* out) {
  if (file == nullptr) return false;
  // The read routine's address serves as the type tag. A handle whose read routine was replaced
  // would no longer be recognised. The bytes and path in the answer are borrowed from the handle
  // and end with it.
  if (file->read == &BufferRead) {
    const BufferFile* buffer = Self(file);
    *out = HandleSource{buffer->bytes, buffer->path, buffer->on_disk, buffer->counts};
    return true;
  }
  return MemFileGetSource(file, out);
}

int32_t ReadBytes(std::span<const uint8_t> bytes, uint32_t* position, void* buffer, uint16_t count,
                  uint32_t* count_read) {
  if (count_read == nullptr) return -1;
  *count_read = 0;
  const uint64_t size = bytes.size();
  // A position past the end counts as nothing left; a plain subtraction would wrap to a huge
  // number. With 10 bytes, position 8 and count 5, n is 2 and the position moves to 10.
  const uint64_t left = *position < size ? size - *position : 0;
  const auto n = static_cast<uint32_t>(std::min<uint64_t>(count, left));
  if (n == 0) return 0;
  // Tested only after the empty case, so a null buffer is accepted when there is nothing to
  // deliver.
  if (buffer == nullptr) return -1;
  std::memcpy(buffer, bytes.data() + *position, n);
  *position += n;
  *count_read = n;
  return 0;
}

int32_t SeekBytes(uint64_t size, uint32_t* position, uint16_t whence, int32_t offset) {
  int64_t base = 0;
  if (whence == kBlockSeekCur)
    base = *position;
  else if (whence == kBlockSeekEnd)
    base = static_cast<int64_t>(size);
  else if (whence != kBlockSeekSet)
    return -1;
  // The sum is made in 64 bits so it cannot wrap before the range check. With size 100, an offset
  // of -10 from the end gives 90, while -101 is refused and leaves the position as it was.
  const int64_t target = base + offset;
  if (target < 0 || target > static_cast<int64_t>(UINT32_MAX)) return -1;
  *position = static_cast<uint32_t>(target);
  return 0;
}

int32_t AnswerInfo(const HandleSource& source, uint32_t code, void* answer) {
  switch (code) {
    case kBlockInfoIsCompound: {
      CfbFile cfb;
      // Here 1 means "not a compound file", unlike the -1 of a failed request. The answer buffer
      // is not touched, so it may be null for this code.
      return CfbOpen(source.bytes, &cfb) == CfbStatus::kOk ? 0 : 1;
    }
    case kBlockInfoFileName:
    case kBlockInfoFullPath: {
      if (answer == nullptr) return -1;
      if (source.path.empty()) {
        // The buffer gets an empty text even though the call fails, so a caller that ignores the
        // result still reads a terminated string.
        PutInfoText({}, answer);
        return -1;
      }
      std::string_view text = source.path;
      if (code == kBlockInfoFileName) {
        const std::size_t slash = text.rfind('/');
        if (slash != std::string_view::npos) text.remove_prefix(slash + 1);
      }
      PutInfoText(text, answer);
      return 0;
    }
    default:
      return -1;
  }
}

// The kind alone decides how the request is read, so a mismatched pair would be misread. The
// parent comes from the request itself, and the last argument is ignored.
int32_t OpenHandle(BlockFile** new_file, uint32_t kind, const void* request, uint32_t) {
  if (new_file == nullptr || request == nullptr) return -1;
  switch (kind) {
    case kBlockOpenPath:
      return OpenPath(new_file, static_cast<const char*>(request));
    case kBlockOpenView:
      return OpenView(new_file, *static_cast<const BlockViewOpen*>(request));
    case kBlockOpenRelative:
      return OpenBeside(new_file, *static_cast<const BlockNamedOpen*>(request));
    case kBlockOpenStream:
      return OpenStream(new_file, *static_cast<const BlockNamedOpen*>(request));
    default:
      return -1;
  }
}

}  // namespace host
