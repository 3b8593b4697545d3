// ReadPicture (see the header).
#include "host/picture_read.h"

#include <array>

#include "core/common/vw_entry.h"

namespace host {

bool ReadPicture(const EntryTable& table, BlockFile* file, XlProc* proc, uint32_t offset,
                 uint32_t blip_length, std::vector<uint8_t>* bytes) {
  bytes->clear();
  const auto special = reinterpret_cast<VwDoSpecialFn>(table.slots[kVwSlotDoSpecial]);
  if (special == nullptr) return false;
  SpecialStream* stream = nullptr;
  special(file, offset, &stream, blip_length, 0, 0, proc);
  if (stream == nullptr) return false;
  // The stream's first words are a file handle's.
  auto* handle = reinterpret_cast<BlockFile*>(stream);
  bool whole = blip_length != 0 || handle->seek(handle, kBlockSeekSet, 0) == 0;
  std::array<uint8_t, 32768> chunk;
  while (whole) {
    uint32_t got = 0;
    const int32_t result = handle->read(handle, chunk.data(), chunk.size(), &got);
    if (got > chunk.size()) got = 0;
    bytes->insert(bytes->end(), chunk.begin(), chunk.begin() + got);
    if (result != 0 || got == 0) break;
    if (bytes->size() > kPictureReadCap) whole = false;
  }
  handle->close(handle);
  return whole;
}

}  // namespace host
