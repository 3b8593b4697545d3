// BIFF8 drawing records for fixtures: the drawing group with its BLIP
// store (MSODRAWINGGROUP 0x00EB) and the shapes of a sheet (MSODRAWING
// 0x00EC).
//
// The drawing group is a container (0xF000) with a group atom and the BLIP
// store container (0xF001) of FBSE entries; an FBSE is 36 bytes (name
// length 0) and its embedded BLIP: header, 16 bytes of identifier (32 for
// an odd instance), then a metafile's 34-byte header (compression byte at
// 32: 0 DEFLATE) or a bitmap's tag byte, then the picture. A shape is an
// SpContainer of FSP, FOPT (0x104 the BLIP index, 0x1CB the line width),
// client anchor (offsets 0) and client data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/biff_writer.h"

namespace fixture {

// An Office Drawing record: header (version and instance, type, length), data.
Bytes Draw(uint16_t version_instance, uint16_t type, const Bytes& data);
// Picture bytes no other part of a fixture holds: `seed` picks them.
Bytes Picture(std::size_t size, uint8_t seed);

struct Blip {
  uint16_t instance;  // 0x6E0 PNG, 0x46A JPEG, 0x3D4 EMF, 0x216 WMF; +1 two identifiers
  Bytes picture;
  uint8_t compression = 0xFE;  // of a metafile: 0 DEFLATE
};
Bytes Fbse(const Blip& blip);
// An FBSE of a deleted or linked picture: its fixed part only.
Bytes EmptyFbse();
// The MSODRAWINGGROUP record of these entries, cut into CONTINUE records
// every `limit` bytes.
Records Group(const std::vector<Bytes>& entries, std::size_t limit = kMaxData8);
// The shape data of one picture, the BLIP index when given, anchored from
// (column, row) to (column + 1, row + 2).
Bytes ShapeData(std::optional<uint32_t> blip, uint16_t column, uint16_t row);
Record Shape(std::optional<uint32_t> blip, uint16_t column = 1, uint16_t row = 1);
// TXO with `text` characters and 16 bytes of runs, and its two CONTINUEs.
Records TextBox(const std::string& text);

}  // namespace fixture
