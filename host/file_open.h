// What the stand-in host's file handles share: a handle that owns its bytes
// (a disk file read whole, a view of a file, a stream of a compound file),
// the read, seek and info bodies that every handle here runs over its bytes,
// and the open routine (word 6) that makes new handles from a parent.
//
// Open kinds (request in core/common/block_file.h):
//   1  a path: the file is read into memory
//   8  a view of the parent from an offset to its end (marker 0xFFFFFFFE only)
//   9  a name beside the parent's file on disk; fails for in-memory files
//   11 a stream of the parent when the parent is a compound file; the
//      handle holds the stream's bytes and its size is the stream's exact size
// A child handle takes its parent's file name (info 3 and 6) and balance
// counter; it copies the bytes it reads, so it may outlive its parent.
//
// Info codes: 4 answers 0 when the handle's bytes parse as a compound file;
// 3 writes the leaf of the handle's path, 6 the whole path, each
// zero-terminated and cut to fit kBlockInfoTextSize bytes. Other codes fail.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/common/block_file.h"

namespace host {

// Live handles a test can check: every BufferFile made counts `opened`, its
// close routine counts `closed`. Kind 1 opens name no parent, so their
// handles carry no counter.
struct HandleCounts {
  uint32_t opened = 0;
  uint32_t closed = 0;
};

// A handle that owns the bytes it reads. Made by BufferFileNew, freed by its
// close routine.
struct BufferFile {
  BlockFile file;              // first, so a BlockFile* is a BufferFile*
  std::vector<uint8_t> bytes;  // at most UINT32_MAX of them
  uint32_t position;           // may lie past the end; reads there deliver nothing
  std::string path;            // the file's full path, or the in-memory name; may be empty
  bool on_disk;                // `path` names a file on disk, so kind 9 can open beside it
  HandleCounts* counts;        // may be null
};
static_assert(std::is_standard_layout_v<BufferFile>);

// What a handle offers the handles opened from it.
struct HandleSource {
  std::span<const uint8_t> bytes;
  std::string_view path;
  bool on_disk = false;
  HandleCounts* counts = nullptr;
};

// A new handle over `bytes`; null when `bytes` is too large or memory is short.
[[nodiscard]] BufferFile* BufferFileNew(std::vector<uint8_t> bytes, std::string path, bool on_disk,
                                        HandleCounts* counts);

// Describes a handle of ours (a BufferFile or a MemFile); false for any other.
[[nodiscard]] bool GetHandleSource(BlockFile* file, HandleSource* out);

// Routine bodies over a handle's bytes and position.
[[nodiscard]] int32_t ReadBytes(std::span<const uint8_t> bytes, uint32_t* position, void* buffer,
                                uint16_t count, uint32_t* count_read);
[[nodiscard]] int32_t SeekBytes(uint64_t size, uint32_t* position, uint16_t whence, int32_t offset);
[[nodiscard]] int32_t AnswerInfo(const HandleSource& source, uint32_t code, void* answer);

// The open routine of every handle here.
int32_t OpenHandle(BlockFile** new_file, uint32_t kind, const void* request, uint32_t one);

}  // namespace host
