// Reading, listing and finding the streams of a parsed compound file.
//
// A stream of fewer than 4096 bytes lives in the mini stream: its chain runs
// through the mini FAT in 64-byte mini sectors, and mini sector m is found at
// byte m * 64 of the mini stream, itself the root entry's chain of regular
// sectors. Larger streams are chains of regular sectors through the FAT.
// Only the bytes a stream's exact size covers are read; the rest of its last
// sector may be missing from a file cut short.
#include <algorithm>

#include "host/cfb.h"
#include "host/cfb_chain.h"

namespace host {
namespace {

using cfb::Fail;

uint64_t DivideUp(uint64_t value, uint64_t unit) { return (value + unit - 1) / unit; }

CfbStatus ReadRegular(const CfbFile& file, const CfbEntry& entry, std::vector<uint8_t>* out) {
  std::vector<uint32_t> chain;
  if (CfbStatus s = cfb::WalkChain(file.fat, entry.start, file.sector_limit,
                                   DivideUp(entry.size, file.sector_size), &chain, nullptr);
      s != CfbStatus::kOk)
    return s;
  // The walk proved size <= sectors in the file <= the file's size.
  if (out != nullptr) out->reserve(static_cast<std::size_t>(entry.size));
  uint64_t left = entry.size;
  for (uint32_t sector : chain) {
    const std::span<const uint8_t> data = cfb::SectorBytes(file, sector);
    const auto want = static_cast<std::size_t>(std::min<uint64_t>(left, file.sector_size));
    if (data.size() < want) return CfbStatus::kTruncated;
    if (out != nullptr)
      out->insert(out->end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(want));
    left -= want;
  }
  return CfbStatus::kOk;
}

CfbStatus ReadMini(const CfbFile& file, const CfbEntry& entry, std::vector<uint8_t>* out) {
  if (file.mini_status != CfbStatus::kOk) return file.mini_status;
  // Mini sectors that start inside both the mini stream's size and its chain.
  const uint64_t held = static_cast<uint64_t>(file.mini_stream_sectors.size()) * file.sector_size;
  const uint64_t span = std::min<uint64_t>(file.mini_stream_size, held);
  const auto limit = static_cast<uint32_t>(DivideUp(span, kCfbMiniSectorSize));
  std::vector<uint32_t> chain;
  if (CfbStatus s = cfb::WalkChain(file.minifat, entry.start, limit,
                                   DivideUp(entry.size, kCfbMiniSectorSize), &chain, nullptr);
      s != CfbStatus::kOk)
    return s;
  if (out != nullptr) out->reserve(static_cast<std::size_t>(entry.size));
  uint64_t left = entry.size;
  for (uint32_t mini : chain) {
    const uint64_t at = static_cast<uint64_t>(mini) * kCfbMiniSectorSize;
    const auto want = static_cast<std::size_t>(std::min<uint64_t>(left, kCfbMiniSectorSize));
    if (at + want > span) return CfbStatus::kTruncated;
    // 64 divides both sector sizes, so a mini sector never straddles two sectors.
    const uint32_t sector =
        file.mini_stream_sectors[static_cast<std::size_t>(at / file.sector_size)];
    const auto within = static_cast<std::size_t>(at % file.sector_size);
    const std::span<const uint8_t> data = cfb::SectorBytes(file, sector);
    if (data.size() < within + want) return CfbStatus::kTruncated;
    if (out != nullptr) {
      const auto from = data.begin() + static_cast<std::ptrdiff_t>(within);
      out->insert(out->end(), from, from + static_cast<std::ptrdiff_t>(want));
    }
    left -= want;
  }
  return CfbStatus::kOk;
}

// `name` as UTF-16 units, each byte a Latin-1 character; false when it
// cannot be a directory name (empty, or longer than 31 units).
bool Latin1Name(std::string_view name, std::u16string* units) {
  if (name.empty() || name.size() >= kCfbNameUnits) return false;
  units->clear();
  for (char c : name) units->push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return true;
}

std::u16string_view NameOf(const CfbEntry& entry) {
  return std::u16string_view(entry.name.data(), entry.name_units);
}

// Gathers the stream's bytes into `out`, or with a null `out` only proves
// that they could be gathered.
CfbStatus GatherStream(const CfbFile& file, uint32_t entry, std::vector<uint8_t>* out) {
  if (entry >= file.entries.size() || file.entries[entry].type != CfbType::kStream)
    return CfbStatus::kNotFound;
  const CfbEntry& stream = file.entries[entry];
  if (stream.size > UINT32_MAX) return CfbStatus::kTooLarge;
  if (stream.size == 0) return CfbStatus::kOk;
  return stream.size < kCfbMiniStreamCutoff ? ReadMini(file, stream, out)
                                            : ReadRegular(file, stream, out);
}

}  // namespace

CfbStatus CfbReadStream(const CfbFile& file, uint32_t entry, std::vector<uint8_t>* out) {
  out->clear();
  const CfbStatus status = GatherStream(file, entry, out);
  if (status != CfbStatus::kOk) out->clear();
  return status;
}

CfbStatus CfbCheckStream(const CfbFile& file, uint32_t entry) {
  return GatherStream(file, entry, nullptr);
}

std::vector<CfbStreamInfo> CfbListStreams(const CfbFile& file) {
  std::vector<CfbStreamInfo> streams;
  for (std::size_t i = 0; i < file.entries.size(); ++i) {
    const CfbEntry& entry = file.entries[i];
    if (entry.type != CfbType::kStream) continue;
    streams.push_back(CfbStreamInfo{CfbNameUtf8(entry), entry.size, static_cast<uint32_t>(i)});
  }
  return streams;
}

uint32_t CfbFindStream(const CfbFile& file, std::string_view name) {
  std::u16string wanted;
  if (!Latin1Name(name, &wanted)) return kCfbNoStream;
  // A named stream of the file is a stream of its root storage. Streams of
  // the same name inside storages belong to embedded objects (a workbook
  // embedded in a BIFF5 file holds its own "Workbook") and are not the file's.
  uint32_t orphan = kCfbNoStream;
  for (std::size_t i = 0; i < file.entries.size(); ++i) {
    const CfbEntry& entry = file.entries[i];
    if (entry.type != CfbType::kStream || entry.in_storage) continue;
    if (!CfbNamesEqual(NameOf(entry), wanted)) continue;
    if (entry.in_root) return static_cast<uint32_t>(i);
    if (orphan == kCfbNoStream) orphan = static_cast<uint32_t>(i);
  }
  return orphan;
}

uint32_t CfbFindWorkbookStream(const CfbFile& file) {
  const uint32_t workbook = CfbFindStream(file, "Workbook");
  return workbook != kCfbNoStream ? workbook : CfbFindStream(file, "Book");
}

}  // namespace host
