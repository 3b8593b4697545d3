// Thin wrappers over the host's file routines. They take the handle first and
// no instance block; the readers in reader.h go through them.
#pragma once

#include <cstdint>

#include "core/common/block_file.h"

namespace xl {

// What VwBlockTell answers when the host's tell fails.
inline constexpr uint32_t kBlockTellFailed = 0xFFFFFFFFu;

// Reads up to `count` bytes; stores the number read (never more than `count`)
// in every case. -1 when the host's read reports failure, else 0.
int32_t VwBlockRead(BlockFile* file, void* buffer, uint16_t count, uint16_t* count_read);
// Moves the host position; -1 on failure, else 0.
int32_t VwBlockSeek(BlockFile* file, int32_t offset, uint16_t whence);
// The host position, or kBlockTellFailed.
uint32_t VwBlockTell(BlockFile* file);
int32_t VwBlockClose(BlockFile* file);
// Opens `path` as a path, else its last component beside `file`; null when
// neither opens.
BlockFile* VwBlockOpen(BlockFile* file, const char* path, uint32_t unused);
// Opens the named stream of the compound file `file` (open kind 11); null
// when it has none or `file` is not a compound file.
BlockFile* VwBlockOpenStream(BlockFile* file, const char* name);

}  // namespace xl
