// SHA-256 of a byte sequence, for the viewer's picture digests.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace host {

// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::span<const uint8_t> bytes);

}  // namespace host
