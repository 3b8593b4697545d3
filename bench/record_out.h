// Appending records to a stream being built, and writing positions into
// records already appended. Record header: u16 id, u16 payload length,
// little-endian; the payload follows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "tests/support/biff_writer.h"

namespace bench {

// Appends the header and the payload (at most 0xFFFF bytes) to `out`.
inline void PutRecord(fixture::Bytes& out, uint16_t id, std::span<const uint8_t> payload) {
  const auto length = static_cast<uint16_t>(payload.size());
  const uint8_t header[4] = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8),
                             static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
  out.insert(out.end(), header, header + 4);
  out.insert(out.end(), payload.begin(), payload.end());
}

inline void PutRecord(fixture::Bytes& out, const fixture::Record& record) {
  PutRecord(out, record.id, record.data);
}

inline void PutU16At(fixture::Bytes& out, std::size_t at, uint16_t value) {
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

inline void PutU32At(fixture::Bytes& out, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace bench
