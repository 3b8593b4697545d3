// The bounded sector-chain walk of the compound-file reader, and the sector
// addressing it relies on. Regular sector n starts at (n + 1) * sector_size:
// the header occupies the first sector's room, even for 4096-byte sectors.
#include "host/cfb_chain.h"

#include <algorithm>

namespace host::cfb {

CfbStatus Fail(CfbStatus status, CfbProblem* problem, const char* what, uint64_t expected,
               uint64_t found) {
  if (problem != nullptr) *problem = CfbProblem{what, expected, found};
  return status;
}

std::span<const uint8_t> SectorBytes(const CfbFile& file, uint32_t sector) {
  const uint64_t at = (static_cast<uint64_t>(sector) + 1) * file.sector_size;
  const uint64_t size = file.bytes.size();
  if (at >= size) return {};  // not reached when the caller checked sector_limit
  const uint64_t length = std::min<uint64_t>(file.sector_size, size - at);
  return file.bytes.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
}

CfbStatus WalkChain(std::span<const uint32_t> table, uint32_t start, uint32_t limit, uint64_t need,
                    std::vector<uint32_t>* out, CfbProblem* problem) {
  const bool until_end = need == kUntilEnd;
  // A chain of more sectors than the file holds cannot be there.
  if (!until_end && need > limit)
    return Fail(CfbStatus::kTruncated, problem, "chain length", limit, need);
  std::vector<bool> visited(limit, false);
  uint32_t sector = start;
  uint64_t taken = 0;
  while (until_end || taken < need) {
    if (sector == kCfbEndOfChain) {
      if (until_end) break;
      return Fail(CfbStatus::kChainTooShort, problem, "chain length", need, taken);
    }
    if (sector >= kCfbMaxRegSect)
      return Fail(CfbStatus::kBadChain, problem, "sector number", kCfbMaxRegSect, sector);
    if (sector >= limit)
      return Fail(CfbStatus::kSectorPastEnd, problem, "sector number", limit, sector);
    if (visited[sector])
      return Fail(CfbStatus::kChainLoop, problem, "sector visited twice", 0, sector);
    visited[sector] = true;
    out->push_back(sector);
    ++taken;
    if (!until_end && taken == need) break;  // the next entry is not needed
    if (sector >= table.size())
      return Fail(CfbStatus::kBadChain, problem, "table entry", table.size(), sector);
    sector = table[sector];
  }
  return CfbStatus::kOk;
}

}  // namespace host::cfb
