// The buffered record reader.
//
// Invariants:
//   1. 0 <= IoBufferPosition <= IoBufferCount <= kIoBufferSize.
//   2. The buffer's bytes are those of the file at IoBufferFileOffset; a
//      refill first brings the host file there, because other code (picture
//      streams, the support filter, a restored position) moves it.
//   3. When the host file cannot be brought to the place the buffer expects,
//      the buffer is empty and stays empty: the data has ended, rather than
//      delivering bytes of another place as if they were the right ones.
//   4. An offset beyond what a host seek can reach (above INT32_MAX) holds no
//      data; it is where a move before the start of the file lands.
#include "filter/frame/base/reader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/common/so_checkpoints.h"
#include "filter/frame/base/block_io.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"

namespace xl {
namespace {

constexpr uint32_t kNoPosition = 0xFFFFFFFFu;
constexpr uint32_t kMaxHostOffset = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());

void Empty(XlProc* proc) {
  proc->Data.IoBufferCount = 0;
  proc->Data.IoBufferPosition = 0;
}

// Reads the buffer's worth of bytes at IoBufferFileOffset, the host file
// already being there.
uint16_t ReadBuffer(XlProc* proc) {
  uint16_t got = 0;
  VwBlockRead(proc->Work.FileHandle, proc->Work.IoBufferData, kIoBufferSize, &got);
  proc->Data.IoBufferCount = got;
  proc->Data.IoBufferPosition = 0;
  proc->Work.IoBufferHeldOffset = proc->Data.IoBufferFileOffset;
  proc->Work.IoBufferHeldCount = got;
  return got;
}

// Refills the buffer at IoBufferFileOffset, first bringing the host file
// there when it is elsewhere. Returns the byte count, 0 at the end of data.
uint16_t Refill(XlProc* proc) {
  Empty(proc);
  const uint32_t at = proc->Data.IoBufferFileOffset;
  if (at > kMaxHostOffset) return 0;
  BlockFile* file = proc->Work.FileHandle;
  if (VwBlockTell(file) != at && VwBlockSeek(file, static_cast<int32_t>(at), kBlockSeekSet) != 0) {
    return 0;
  }
  return ReadBuffer(proc);
}

// Refills the buffer at `target` with one host seek.
int32_t FillAt(uint32_t target, XlProc* proc) {
  Empty(proc);
  proc->Data.IoBufferFileOffset = target;
  if (target > kMaxHostOffset ||
      VwBlockSeek(proc->Work.FileHandle, static_cast<int32_t>(target), kBlockSeekSet) != 0) {
    return -1;
  }
  ReadBuffer(proc);
  return 0;
}

uint32_t Logical(const XlProc* proc) {
  return proc->Data.IoBufferFileOffset + proc->Data.IoBufferPosition;
}

// Moves to a logical offset computed in 64 bits; one outside the file's
// 32-bit range holds no data.
int32_t SeekTo(int64_t target, XlProc* proc) {
  if (target < 0 || target > std::numeric_limits<uint32_t>::max()) {
    Empty(proc);
    proc->Data.IoBufferFileOffset = kNoPosition;
    return -1;
  }
  const auto to = static_cast<uint32_t>(target);
  XlData& d = proc->Data;
  if (to >= d.IoBufferFileOffset && to - d.IoBufferFileOffset < d.IoBufferCount) {
    d.IoBufferPosition = static_cast<uint16_t>(to - d.IoBufferFileOffset);
    return 0;
  }
  return FillAt(to, proc);
}

}  // namespace

void ReaderAfterRestore(XlProc* proc) {
  XlData& d = proc->Data;
  if (proc->Work.FileHandle == nullptr || proc->Work.FileClosed != 0 || d.IoBufferCount == 0)
    return;
  if (d.IoBufferFileOffset == proc->Work.IoBufferHeldOffset &&
      d.IoBufferCount == proc->Work.IoBufferHeldCount)
    return;
  const uint16_t position = d.IoBufferPosition;
  Refill(proc);
  d.IoBufferPosition = std::min(position, d.IoBufferCount);
}

void myioinit(XlProc* proc) {
  Empty(proc);
  proc->Data.IoBufferFileOffset = VwBlockTell(proc->Work.FileHandle);
}

int32_t GetByteAcross(XlProc* proc) {
  XlData& d = proc->Data;
  if (d.IoBufferPosition < d.IoBufferCount) return proc->Work.IoBufferData[d.IoBufferPosition++];
  d.IoBufferFileOffset += d.IoBufferCount;
  if (Refill(proc) == 0) return kEndOfData;
  d.IoBufferPosition = 1;
  return proc->Work.IoBufferData[0];
}

uint16_t GetIntAcross(XlProc* proc) {
  const int32_t low = xlgetc(nullptr, proc);
  if (low == kEndOfData) return 0xFFFF;
  const int32_t high = xlgetc(nullptr, proc);
  if (high == kEndOfData) return 0xFFFF;
  return static_cast<uint16_t>(low | high << 8);
}

uint32_t GetLongAcross(XlProc* proc) {
  const uint32_t low = GetInt(nullptr, proc);
  const uint32_t high = GetInt(nullptr, proc);
  return low + (high << 16);
}

void GetBytes(std::span<uint8_t> destination, XlProc* proc) {
  XlData& d = proc->Data;
  if (destination.size() <= static_cast<std::size_t>(d.IoBufferCount - d.IoBufferPosition)) {
    std::memcpy(destination.data(), proc->Work.IoBufferData + d.IoBufferPosition,
                destination.size());
    d.IoBufferPosition = static_cast<uint16_t>(d.IoBufferPosition + destination.size());
    return;
  }
  // Across a refill or the end of the data: byte by byte.
  for (uint8_t& byte : destination) {
    const int32_t c = xlgetc(nullptr, proc);
    byte = c == kEndOfData ? 0 : static_cast<uint8_t>(c);
  }
}

void GetDouble(std::span<uint8_t, 8> destination, XlProc* proc) {
  XlData& d = proc->Data;
  if (d.IoBufferPosition + 8 <= d.IoBufferCount) {
    std::memcpy(destination.data(), proc->Work.IoBufferData + d.IoBufferPosition, 8);
    d.IoBufferPosition = static_cast<uint16_t>(d.IoBufferPosition + 8);
    return;
  }
  for (uint8_t& byte : destination) byte = static_cast<uint8_t>(xlgetc(nullptr, proc));
}

int32_t MyXRead(BlockFile*, std::span<uint8_t> destination, uint32_t count, XlProc* proc) {
  XlData& d = proc->Data;
  const std::size_t wanted = std::min<std::size_t>(count, destination.size());
  std::size_t copied = 0;
  while (copied < wanted) {
    if (d.IoBufferPosition < d.IoBufferCount) {
      const std::size_t k =
          std::min<std::size_t>(wanted - copied, d.IoBufferCount - d.IoBufferPosition);
      std::memcpy(destination.data() + copied, proc->Work.IoBufferData + d.IoBufferPosition, k);
      d.IoBufferPosition = static_cast<uint16_t>(d.IoBufferPosition + k);
      copied += k;
      continue;
    }
    d.IoBufferFileOffset += d.IoBufferCount;
    if (Refill(proc) == 0) {
      // Reading past the end of the file: the host is told, and the rest of
      // the destination holds zeros, never stale bytes.
      SoAbort(kAbortPastEnd, proc);
      std::fill(destination.begin() + static_cast<std::ptrdiff_t>(copied),
                destination.begin() + static_cast<std::ptrdiff_t>(wanted), uint8_t{0});
      return -1;
    }
  }
  return wanted == count ? 0 : -1;
}

int32_t MySeek(BlockFile*, int32_t offset, uint16_t whence, XlProc* proc) {
  XlData& d = proc->Data;
  if (whence == kBlockSeekSet) return SeekTo(static_cast<uint32_t>(offset), proc);
  if (whence != kBlockSeekCur) return 0;
  const int64_t moved = int64_t{d.IoBufferPosition} + offset;
  if (moved >= 0 && moved <= d.IoBufferCount) {
    d.IoBufferPosition = static_cast<uint16_t>(moved);
    return 0;
  }
  return SeekTo(int64_t{Logical(proc)} + offset, proc);
}

void GetPoint(std::span<uint32_t, 2> destination, XlProc* proc) {
  destination[0] = GetInt(nullptr, proc);
  destination[1] = GetInt(nullptr, proc);
}

uint32_t Xl5GetColor(XlProc* proc) {
  const auto red = static_cast<uint32_t>(xlgetc(nullptr, proc) & 0xFF);
  const auto green = static_cast<uint32_t>(xlgetc(nullptr, proc) & 0xFF);
  const auto blue = static_cast<uint32_t>(xlgetc(nullptr, proc) & 0xFF);
  xlgetc(nullptr, proc);
  return 0x02000000u | blue << 16 | green << 8 | red;
}

int32_t IOGetByte(BlockFile* file) {
  uint8_t byte = 0;
  uint16_t got = 0;
  VwBlockRead(file, &byte, 1, &got);
  return got == 1 ? byte : 0;
}

uint32_t IOGetLong(BlockFile* file) {
  uint32_t value = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    value |= static_cast<uint32_t>(IOGetByte(file)) << shift;
  }
  return value;
}

}  // namespace xl
