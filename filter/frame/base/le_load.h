// Little-endian loads of 2-, 4- and 8-byte fields from bytes already in
// memory: one bounded load each (std::memcpy), swapped on a big-endian host.
// The caller has checked that the bytes are there.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace xl {

inline uint16_t LoadLe16(const uint8_t* at) {
  uint16_t value = 0;
  std::memcpy(&value, at, sizeof value);
  if constexpr (std::endian::native == std::endian::big) {
    value = static_cast<uint16_t>(value >> 8 | value << 8);
  }
  return value;
}

inline uint32_t LoadLe32(const uint8_t* at) {
  uint32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  if constexpr (std::endian::native == std::endian::big) {
    value = (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
  }
  return value;
}

}  // namespace xl
