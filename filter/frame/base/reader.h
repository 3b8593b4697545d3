// The buffered record reader.
//
// All record parsing goes through one 16384-byte read-ahead buffer per
// instance. Its counters live in the saved region (XlData), its bytes in the
// working state, so a restored position knows where the buffer was but must
// re-read it. The logical offset, the offset of the next byte to read, is
// IoBufferFileOffset + IoBufferPosition.
//
// The readers take a file handle that they do not consult (they always read
// the instance's FileHandle) and the instance block last. End of data shows
// as -1 from xlgetc, 0xFFFF from GetInt and 0xFFFFFFFF from GetLong; record
// loops stop at record id 0xFFFF.
#pragma once

#include <cstdint>
#include <span>

#include "core/common/block_file.h"
#include "filter/frame/base/le_load.h"
#include "filter/frame/base/xl_proc.h"

namespace xl {

inline constexpr int32_t kEndOfData = -1;

// Empties the buffer at the host file's current position.
void myioinit(XlProc* proc);
// After a saved position was copied back into the instance: when its
// buffer counters name other bytes than the buffer holds (the buffer was
// refilled elsewhere after the save, e.g. by a picture stream or a lookup
// in the drawing group while the host had the read stopped), refills the
// buffer at the saved offset and keeps the position in it, so the bytes
// are again those of the file there. An empty buffer stays empty.
void ReaderAfterRestore(XlProc* proc);
// The slow paths of the inline reads below, for bytes that are not all in
// the buffer: a refill, or the end of the data.
int32_t GetByteAcross(XlProc* proc);
uint16_t GetIntAcross(XlProc* proc);
uint32_t GetLongAcross(XlProc* proc);

// The reads of a byte, a u16 and a u32 are inline: every record header and
// nearly every field goes through them, and a field inside the buffer is one
// bounded load.

// The next byte, 0 to 255, or kEndOfData.
inline int32_t xlgetc(BlockFile*, XlProc* proc) {
  XlData& d = proc->Data;
  if (d.IoBufferPosition < d.IoBufferCount) return proc->Work.IoBufferData[d.IoBufferPosition++];
  return GetByteAcross(proc);
}
// One field of `width` bytes: `load` when they all lie in the buffer, else `across`.
template <uint16_t width, typename Load, typename Across>
inline auto ReadField(Load load, Across across, XlProc* proc) {
  XlData& d = proc->Data;
  if (d.IoBufferPosition + width <= d.IoBufferCount) {
    const auto value = load(proc->Work.IoBufferData + d.IoBufferPosition);
    d.IoBufferPosition = static_cast<uint16_t>(d.IoBufferPosition + width);
    return value;
  }
  return across(proc);
}
// The next two bytes as a little-endian u16, or 0xFFFF at the end.
inline uint16_t GetInt(BlockFile*, XlProc* proc) {
  return ReadField<2>(LoadLe16, GetIntAcross, proc);
}
// The next four bytes as a little-endian u32 (low GetInt + high GetInt << 16).
inline uint32_t GetLong(BlockFile*, XlProc* proc) {
  return ReadField<4>(LoadLe32, GetLongAcross, proc);
}
// The next destination.size() bytes; 0 for each byte past the end (nothing
// is reported: the next record header shows the end).
void GetBytes(std::span<uint8_t> destination, XlProc* proc);
// The next 8 bytes as they stand; 0xFF for each byte past the end.
void GetDouble(std::span<uint8_t, 8> destination, XlProc* proc);
// Copies `count` bytes, never more than the destination holds. Bytes past the
// end of the data are delivered as zeros after SoAbort(1). 0 when all `count`
// bytes were delivered from the file, else -1.
int32_t MyXRead(BlockFile* file, std::span<uint8_t> destination, uint32_t count, XlProc* proc);
// Moves the logical offset: whence 0 absolute, 1 relative. 0, or -1 when the
// host file could not be positioned there (the buffer is then empty and reads
// find the end of the data). Other whence values do nothing.
int32_t MySeek(BlockFile* file, int32_t offset, uint16_t whence, XlProc* proc);
// MySeek by `count` bytes forward (whence 1); inline for the common case of
// a record's rest that lies in the buffer.
inline int32_t SkipForward(uint32_t count, XlProc* proc) {
  XlData& d = proc->Data;
  if (count <= static_cast<uint32_t>(d.IoBufferCount - d.IoBufferPosition)) {
    d.IoBufferPosition = static_cast<uint16_t>(d.IoBufferPosition + count);
    return 0;
  }
  return MySeek(nullptr, static_cast<int32_t>(count), kBlockSeekCur, proc);
}
// The logical offset. Inline: every record header notes it.
inline uint32_t MyTell(BlockFile*, XlProc* proc) {
  return proc->Data.IoBufferFileOffset + proc->Data.IoBufferPosition;
}
// MySeek to an absolute logical offset.
inline int32_t SeekToOffset(uint32_t offset, XlProc* proc) {
  return MySeek(nullptr, static_cast<int32_t>(offset), kBlockSeekSet, proc);
}
// Two GetInt values as two u32 (x, y).
void GetPoint(std::span<uint32_t, 2> destination, XlProc* proc);
// Red, green, blue and an ignored byte as the colour word 0x02BBGGRR.
uint32_t Xl5GetColor(XlProc* proc);
// One byte straight from the handle, bypassing the buffer; 0 when none.
int32_t IOGetByte(BlockFile* file);
// Four IOGetByte bytes as a little-endian u32.
uint32_t IOGetLong(BlockFile* file);

}  // namespace xl
