// Helpers the compound-file reader's parts share: little-endian loads from
// bounded spans, the bytes of one sector, and the bounded chain walk.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/cfb.h"

namespace host::cfb {

// Follow a chain to its end-of-chain marker rather than for a known count.
inline constexpr uint64_t kUntilEnd = UINT64_MAX;

// Little-endian loads. The caller owns the range check: `at` + width lies in `bytes`.
[[nodiscard]] inline uint16_t LoadU16(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}
[[nodiscard]] inline uint32_t LoadU32(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<uint32_t>(bytes[at + 2]) << 16) |
         (static_cast<uint32_t>(bytes[at + 3]) << 24);
}
[[nodiscard]] inline uint64_t LoadU64(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint64_t>(LoadU32(bytes, at)) |
         (static_cast<uint64_t>(LoadU32(bytes, at + 4)) << 32);
}

// The bytes of regular sector `sector` that lie inside the file: sector_size
// of them, fewer for a final sector cut short. The caller has checked
// `sector` < file.sector_limit, so at least one byte is there.
[[nodiscard]] std::span<const uint8_t> SectorBytes(const CfbFile& file, uint32_t sector);

// Walks `table` (the FAT or the mini FAT) from `start` and appends the
// sectors visited to `out`: exactly `need` of them, or with kUntilEnd every
// sector up to the end-of-chain marker. Valid sector numbers are below
// `limit`; a number beyond it, a sentinel other than end-of-chain, a sector
// visited twice, a sector the table has no entry for, or an end-of-chain
// before `need` sectors stops the walk with an error. At most `limit`
// sectors are visited, so the walk always ends.
[[nodiscard]] CfbStatus WalkChain(std::span<const uint32_t> table, uint32_t start, uint32_t limit,
                                  uint64_t need, std::vector<uint32_t>* out, CfbProblem* problem);

// Records `what`, `expected`, `found` in `problem` (when given) and returns `status`.
CfbStatus Fail(CfbStatus status, CfbProblem* problem, const char* what, uint64_t expected,
               uint64_t found);

}  // namespace host::cfb
