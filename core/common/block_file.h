// The host file handle.
//
// A `BlockFile` is a record of seven routine words that the host fills. Every
// routine but open takes the handle itself first and returns 0 on success,
// non-zero on failure. A host gives a handle state of its own by embedding a
// `BlockFile` as the first member of a larger standard-layout record.
//
//   word  routine   arguments after the handle
//   0     close     -
//   1     read      buffer, u16 count, u32* count read
//   2     reserved  never called by the filter
//   3     seek      u16 whence (0 start, 1 current, 2 end), i32 offset
//   4     tell      u32* position
//   5     info      u32 info code, answer address
//   6     open      (BlockFile** new handle, u32 kind, request address, 1)
#pragma once

#include <cstdint>

struct BlockFile;

using BlockCloseFn = int32_t (*)(BlockFile* file);
using BlockReadFn = int32_t (*)(BlockFile* file, void* buffer, uint16_t count,
                                uint32_t* count_read);
using BlockReservedFn = int32_t (*)(BlockFile* file);
using BlockSeekFn = int32_t (*)(BlockFile* file, uint16_t whence, int32_t offset);
using BlockTellFn = int32_t (*)(BlockFile* file, uint32_t* position);
using BlockInfoFn = int32_t (*)(BlockFile* file, uint32_t code, void* answer);
using BlockOpenFn = int32_t (*)(BlockFile** new_file, uint32_t kind, const void* request,
                                uint32_t one);

struct BlockFile {
  BlockCloseFn close;
  BlockReadFn read;
  BlockReservedFn reserved;
  BlockSeekFn seek;
  BlockTellFn tell;
  BlockInfoFn info;
  BlockOpenFn open;
};

// Seek origins.
enum BlockWhence : uint16_t { kBlockSeekSet = 0, kBlockSeekCur = 1, kBlockSeekEnd = 2 };

// Open kinds.
enum BlockOpenKind : uint32_t {
  kBlockOpenPath = 1,      // request: zero-terminated path
  kBlockOpenView = 8,      // request: BlockViewOpen
  kBlockOpenRelative = 9,  // request: BlockNamedOpen, a name beside the parent file
  kBlockOpenStream = 11,   // request: BlockNamedOpen, a stream of an OLE compound file
};

// Info codes.
enum BlockInfoCode : uint32_t {
  kBlockInfoFileName = 3,    // answer: zero-terminated 8-bit file name
  kBlockInfoIsCompound = 4,  // answer address 0: the routine returns 0 for an OLE compound file
  kBlockInfoFullPath = 6,    // answer: zero-terminated 8-bit full path
};

// The size of the answer buffer the filter supplies for info codes 3 and 6.
inline constexpr uint32_t kBlockInfoTextSize = 256;

// Open kind 8: a view of the parent file whose offset 0 is `offset` of the parent.
struct BlockViewOpen {
  BlockFile* parent;
  uint32_t offset;
  uint32_t marker;  // 0xFFFFFFFE: the view runs to the end of the parent
};
inline constexpr uint32_t kBlockViewToEnd = 0xFFFFFFFEu;

// Open kinds 9 and 11: the parent handle, then the zero-terminated name itself.
inline constexpr uint32_t kBlockNameSize = 256;
struct BlockNamedOpen {
  BlockFile* parent;
  char name[kBlockNameSize];
};
