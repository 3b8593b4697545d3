// Reading a picture the filter reported, as a host does: a picture stream
// from VwDoSpecial, read to its end, closed.
#pragma once

#include <cstdint>
#include <vector>

#include "host/protocol.h"

namespace host {

// The most bytes one picture read takes: a stream that runs on past it is
// cut there (and reported as not read whole).
inline constexpr uint32_t kPictureReadCap = 64u << 20;

// The stream VwDoSpecial gives for the picture whose bytes begin at
// `offset` (a BLIP when `blip_length` is not 0), as a file handle, or null;
// the caller closes it through its own close routine.
BlockFile* PictureOpen(const EntryTable& table, BlockFile* file, XlProc* proc, uint32_t offset,
                       uint32_t blip_length);

// Reads the picture whose bytes begin at `offset`: a BIFF8 BLIP when
// `blip_length` (its bytes in its first record) is not 0, else the IMDATA
// record whose header is there, after a seek to the stream's start (so the
// IMDATA header and a metafile's prefix are not part of the bytes). True
// when the stream opened and ended within the cap; `bytes` holds what it
// delivered. `proc` must be between VwStreamOpen and VwStreamClose.
bool ReadPicture(const EntryTable& table, BlockFile* file, XlProc* proc, uint32_t offset,
                 uint32_t blip_length, std::vector<uint8_t>* bytes);

// Reads the picture as ReadPicture does, then seeks the same stream to its
// start and reads it to its end again: `first` and `second` hold what the
// two passes delivered. A BLIP's passes are the same bytes; a fresh IMDATA
// stream delivers the record's header before the picture, a rewound one
// skips it (and a metafile's prefix), so its second pass is the end of its
// first. False when the stream did not open or a pass did not end within
// the cap.
bool ReadPictureTwice(const EntryTable& table, BlockFile* file, XlProc* proc, uint32_t offset,
                      uint32_t blip_length, std::vector<uint8_t>* first,
                      std::vector<uint8_t>* second);

}  // namespace host
