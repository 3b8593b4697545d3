// ReadPicture (see the header).
#include "host/picture_read.h"

#include <array>

#include "core/common/vw_entry.h"

namespace host {
namespace {

// Reads `handle` to its end into `bytes`; false when it runs past the cap.
bool ReadToEnd(BlockFile* handle, std::vector<uint8_t>* bytes) {
  bytes->clear();
  std::array<uint8_t, 32768> chunk;
  for (;;) {
    uint32_t got = 0;
    // The read routine takes a 16-bit count, which the chunk's 32768 bytes fit.
    const int32_t result = handle->read(handle, chunk.data(), chunk.size(), &got);
    // A count above what was asked for would make the insert below run past the chunk, so it is
    // taken as nothing read and ends the loop.
    if (got > chunk.size()) got = 0;
    bytes->insert(bytes->end(), chunk.begin(), chunk.begin() + got);
    // A failed read ends the stream just as an empty one does, and the bytes it delivered are
    // kept.
    if (result != 0 || got == 0) return true;
    // Tested after the insert, so `bytes` can exceed the cap by up to one chunk. A stream of
    // exactly the cap gets one more read, finds its end and passes.
    if (bytes->size() > kPictureReadCap) return false;
  }
}

}  // namespace

// The stream's first words are a file handle's.
BlockFile* PictureOpen(const EntryTable& table, BlockFile* file, XlProc* proc, uint32_t offset,
                       uint32_t blip_length) {
  const auto special = reinterpret_cast<VwDoSpecialFn>(table.slots[kVwSlotDoSpecial]);
  if (special == nullptr) return nullptr;
  SpecialStream* stream = nullptr;
  // The call's result is not looked at: `stream` starts as null and alone tells whether a stream
  // was made.
  special(file, offset, &stream, blip_length, 0, 0, proc);
  return reinterpret_cast<BlockFile*>(stream);
}

bool ReadPicture(const EntryTable& table, BlockFile* file, XlProc* proc, uint32_t offset,
                 uint32_t blip_length, std::vector<uint8_t>* bytes) {
  bytes->clear();
  BlockFile* handle = PictureOpen(table, file, proc, offset, blip_length);
  if (handle == nullptr) return false;
  // Only an IMDATA stream is rewound first; if that seek fails, nothing is read, but the handle is
  // still closed.
  const bool whole =
      (blip_length != 0 || handle->seek(handle, kBlockSeekSet, 0) == 0) && ReadToEnd(handle, bytes);
  handle->close(handle);
  return whole;
}

bool ReadPictureTwice(const EntryTable& table, BlockFile* file, XlProc* proc, uint32_t offset,
                      uint32_t blip_length, std::vector<uint8_t>* first,
                      std::vector<uint8_t>* second) {
  first->clear();
  second->clear();
  BlockFile* handle = PictureOpen(table, file, proc, offset, blip_length);
  if (handle == nullptr) return false;
  // Each step runs only if the one before it succeeded, so `second` stays empty when the first
  // pass hits the cap or the seek fails. No seek comes before the first pass, which is why it can
  // hold the IMDATA header.
  const bool whole = ReadToEnd(handle, first) && handle->seek(handle, kBlockSeekSet, 0) == 0 &&
                     ReadToEnd(handle, second);
  handle->close(handle);
  return whole;
}

}  // namespace host
