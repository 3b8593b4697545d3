// Hyperlinks of a worksheet: one HLINK record (0x01B8) read at the section
// start, its texts registered with the host and its target and location
// named in one attribute block.
//
// Output of one link, in order (strings as UTF-16 in host order, character
// set 0x14B00000, without their terminating zero):
//   SoRegisterString   the description, the location, the target, each
//                      when present and inside the record (a target only
//                      when it has at least one character)
//   SoBeginAttrBlock   when the target or the location was registered:
//   SoSetAttribute     (193, 128 URL / 2 file path, target handle, 0)
//   SoSetAttribute     (193, 512, location handle, 0)
//   SoSetAttribute     (194, 0, 0, 0) ends the block
// The hyperlinked-cell tag of the link's top-left cell carries the
// HyperlinkInfo (core/common/host_records.h) filled here.
#pragma once

#include <cstdint>

#include "core/common/block_file.h"

struct XlProc;

namespace xl {

inline constexpr uint32_t kNoStringHandle = 0xFFFFFFFF;

// Reads the `length` bytes of an HLINK record that follow its cell range,
// the reader standing right behind the range. 1 when they hold a link: its
// output has been sent and the 12 bytes at `link_record` hold its
// HyperlinkInfo {0, attribute block or 0, description handle or
// 0xFFFFFFFF}. 0 when they do not (another class id, fewer than 24 bytes, no
// memory): nothing sent, `link_record` untouched. Bytes the record claims
// beyond the end of the file are not read. The reader is left behind the
// record either way. `file` is not consulted (the reader reads FileHandle).
uint16_t ScanForHyperlink(BlockFile* file, uint8_t* link_record, uint32_t length, XlProc* proc);

}  // namespace xl
