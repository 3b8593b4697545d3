// Opening a compound file: the header, the DIFAT, the FAT, the mini FAT, the
// mini stream's sector list and the directory.
//
// Header (the first 512 bytes; a 4096-byte-sector file pads it to 4096):
//   offset size field
//   0      8    signature D0 CF 11 E0 A1 B1 1A E1
//   8      16   CLSID (not read)
//   24     2    minor version (not read)
//   26     2    major version: 3 (512-byte sectors) or 4 (4096-byte sectors)
//   28     2    byte order mark FFFE
//   30     2    sector shift: 9 or 12, matching the major version
//   32     2    mini sector shift: 6
//   34     6    reserved
//   40     4    directory sector count (version 4 only; not read: the chain ends itself)
//   44     4    FAT sector count
//   48     4    first directory sector
//   52     4    transaction signature (not read)
//   56     4    mini stream cutoff: 4096
//   60     4    first mini FAT sector
//   64     4    mini FAT sector count (not read: the chain ends itself)
//   68     4    first DIFAT sector
//   72     4    DIFAT sector count (not read: the FAT sector count says how far to go)
//   76     436  the first 109 DIFAT entries (FAT sector numbers)
//
// A DIFAT sector holds sector_size / 4 - 1 more FAT sector numbers, then the
// number of the next DIFAT sector.
//
// Directory entry (128 bytes):
//   0   64  name, UTF-16LE, zero-terminated
//   64  2   name length in bytes, terminator included (at most 64)
//   66  1   object type: 0 unused, 1 storage, 2 stream, 5 root
//   67  1   colour (not read)
//   68  4   left sibling, 72 4 right sibling, 76 4 child (entry numbers)
//   80  16  CLSID, 96 4 state bits, 100 16 times (not read)
//   116 4   first sector (first mini sector for a stream below the cutoff)
//   120 8   size; version 3 writers leave garbage in the high 32 bits
#include "host/cfb.h"

#include <algorithm>

#include "host/cfb_chain.h"

namespace host {
namespace {

using cfb::Fail;
using cfb::LoadU16;
using cfb::LoadU32;
using cfb::LoadU64;

constexpr std::array<uint8_t, 8> kSignature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr uint16_t kByteOrderMark = 0xFFFE;
constexpr uint16_t kMiniSectorShift = 6;

// The header fields the reader uses.
struct Header {
  uint16_t major_version;
  uint16_t sector_shift;
  uint32_t fat_sectors;
  uint32_t first_directory;
  uint32_t first_minifat;
  uint32_t first_difat;
};

CfbStatus ReadHeader(std::span<const uint8_t> bytes, Header* header, CfbProblem* problem) {
  if (bytes.size() < kCfbHeaderSize)
    return Fail(CfbStatus::kTruncated, problem, "header size", kCfbHeaderSize, bytes.size());
  header->major_version = LoadU16(bytes, 26);
  if (header->major_version != 3 && header->major_version != 4)
    return Fail(CfbStatus::kBadHeader, problem, "major version", 3, header->major_version);
  const uint16_t order = LoadU16(bytes, 28);
  if (order != kByteOrderMark)
    return Fail(CfbStatus::kBadHeader, problem, "byte order", kByteOrderMark, order);
  header->sector_shift = LoadU16(bytes, 30);
  const uint16_t expected_shift = header->major_version == 3 ? 9 : 12;
  if (header->sector_shift != expected_shift)
    return Fail(CfbStatus::kBadHeader, problem, "sector shift", expected_shift,
                header->sector_shift);
  const uint16_t mini_shift = LoadU16(bytes, 32);
  if (mini_shift != kMiniSectorShift)
    return Fail(CfbStatus::kBadHeader, problem, "mini sector shift", kMiniSectorShift, mini_shift);
  const uint32_t cutoff = LoadU32(bytes, 56);
  if (cutoff != kCfbMiniStreamCutoff)
    return Fail(CfbStatus::kBadHeader, problem, "mini stream cutoff", kCfbMiniStreamCutoff, cutoff);
  header->fat_sectors = LoadU32(bytes, 44);
  header->first_directory = LoadU32(bytes, 48);
  header->first_minifat = LoadU32(bytes, 60);
  header->first_difat = LoadU32(bytes, 68);
  return CfbStatus::kOk;
}

// Checks one sector number taken from the header or the DIFAT.
CfbStatus CheckSector(const CfbFile& file, uint32_t sector, const char* what, CfbProblem* problem) {
  if (sector >= kCfbMaxRegSect)
    return Fail(CfbStatus::kBadChain, problem, what, kCfbMaxRegSect, sector);
  if (sector >= file.sector_limit)
    return Fail(CfbStatus::kSectorPastEnd, problem, what, file.sector_limit, sector);
  return CfbStatus::kOk;
}

// Collects the numbers of the FAT sectors: the header's entries, then the
// DIFAT chain for as many more as the FAT sector count asks for.
CfbStatus ReadDifat(const CfbFile& file, const Header& header, std::vector<uint32_t>* fat_sectors,
                    CfbProblem* problem) {
  const uint32_t wanted = header.fat_sectors;
  for (uint32_t i = 0; i < kCfbHeaderDifatCount && fat_sectors->size() < wanted; ++i)
    fat_sectors->push_back(LoadU32(file.bytes, 76 + 4 * i));
  const uint32_t per_sector = file.sector_size / 4 - 1;
  std::vector<bool> visited(file.sector_limit, false);
  uint32_t sector = header.first_difat;
  while (fat_sectors->size() < wanted) {
    if (sector == kCfbEndOfChain || sector == kCfbFreeSect)
      return Fail(CfbStatus::kChainTooShort, problem, "FAT sectors listed by the DIFAT", wanted,
                  fat_sectors->size());
    if (CfbStatus s = CheckSector(file, sector, "DIFAT sector", problem); s != CfbStatus::kOk)
      return s;
    if (visited[sector])
      return Fail(CfbStatus::kChainLoop, problem, "DIFAT sector visited twice", 0, sector);
    visited[sector] = true;
    const std::span<const uint8_t> data = cfb::SectorBytes(file, sector);
    for (uint32_t i = 0; i < per_sector && fat_sectors->size() < wanted; ++i) {
      if (4 * i + 4 > data.size())
        return Fail(CfbStatus::kTruncated, problem, "DIFAT sector bytes", 4 * i + 4, data.size());
      fat_sectors->push_back(LoadU32(data, 4 * i));
    }
    if (fat_sectors->size() == wanted) break;
    if (data.size() < file.sector_size)
      return Fail(CfbStatus::kTruncated, problem, "DIFAT sector bytes", file.sector_size,
                  data.size());
    sector = LoadU32(data, 4 * per_sector);
  }
  return CfbStatus::kOk;
}

// Loads the entries of the sectors `sectors` into `table`, one slot per
// entry position; the slots of a final sector cut short stay free.
void LoadTable(const CfbFile& file, const std::vector<uint32_t>& sectors,
               std::vector<uint32_t>* table) {
  const uint32_t per_sector = file.sector_size / 4;
  table->assign(sectors.size() * per_sector, kCfbFreeSect);
  for (std::size_t k = 0; k < sectors.size(); ++k) {
    const std::span<const uint8_t> data = cfb::SectorBytes(file, sectors[k]);
    const std::size_t present = data.size() / 4;
    for (std::size_t i = 0; i < present; ++i) (*table)[k * per_sector + i] = LoadU32(data, 4 * i);
  }
}

CfbStatus ReadFat(CfbFile* file, const Header& header, CfbProblem* problem) {
  if (header.fat_sectors == 0)
    return Fail(CfbStatus::kBadHeader, problem, "FAT sector count", 1, 0);
  if (header.fat_sectors > file->sector_limit)
    return Fail(CfbStatus::kTruncated, problem, "FAT sector count", file->sector_limit,
                header.fat_sectors);
  std::vector<uint32_t> fat_sectors;
  if (CfbStatus s = ReadDifat(*file, header, &fat_sectors, problem); s != CfbStatus::kOk) return s;
  for (uint32_t sector : fat_sectors)
    if (CfbStatus s = CheckSector(*file, sector, "FAT sector", problem); s != CfbStatus::kOk)
      return s;
  LoadTable(*file, fat_sectors, &file->fat);
  return CfbStatus::kOk;
}

CfbStatus ReadMiniFat(CfbFile* file, const Header& header, CfbProblem* problem) {
  // No mini FAT: the first sector is a marker. Writers use end-of-chain or free.
  if (header.first_minifat == kCfbEndOfChain || header.first_minifat == kCfbFreeSect) {
    file->minifat.clear();
    return CfbStatus::kOk;
  }
  std::vector<uint32_t> sectors;
  if (CfbStatus s = cfb::WalkChain(file->fat, header.first_minifat, file->sector_limit,
                                   cfb::kUntilEnd, &sectors, problem);
      s != CfbStatus::kOk)
    return s;
  LoadTable(*file, sectors, &file->minifat);
  return CfbStatus::kOk;
}

void ReadEntry(std::span<const uint8_t> data, uint16_t major_version, CfbEntry* entry) {
  // The name: the length field when it is sound, else up to the first zero unit.
  const uint16_t name_bytes = LoadU16(data, 64);
  uint32_t units = kCfbNameUnits - 1;
  if (name_bytes >= 2 && name_bytes <= 2 * kCfbNameUnits && name_bytes % 2 == 0)
    units = name_bytes / 2u - 1u;
  uint32_t n = 0;
  while (n < units) {
    const auto unit = static_cast<char16_t>(LoadU16(data, 2 * n));
    if (unit == 0) break;
    entry->name[n++] = unit;
  }
  entry->name_units = static_cast<uint8_t>(n);
  switch (data[66]) {
    case 1:
      entry->type = CfbType::kStorage;
      break;
    case 2:
      entry->type = CfbType::kStream;
      break;
    case 5:
      entry->type = CfbType::kRoot;
      break;
    default:
      entry->type = CfbType::kUnused;
      break;
  }
  entry->left = LoadU32(data, 68);
  entry->right = LoadU32(data, 72);
  entry->child = LoadU32(data, 76);
  entry->start = LoadU32(data, 116);
  entry->size = major_version == 3 ? LoadU32(data, 120) : LoadU64(data, 120);
}

// Marks the entries of the root storage's own tree, walking siblings with an
// explicit stack; each entry is taken once, so a damaged tree cannot loop.
void MarkRootChildren(std::vector<CfbEntry>* entries) {
  std::vector<bool> seen(entries->size(), false);
  std::vector<uint32_t> stack = {(*entries)[0].child};
  seen[0] = true;
  while (!stack.empty()) {
    const uint32_t at = stack.back();
    stack.pop_back();
    if (at >= entries->size() || seen[at]) continue;
    seen[at] = true;
    CfbEntry& entry = (*entries)[at];
    entry.in_root = true;
    stack.push_back(entry.left);
    stack.push_back(entry.right);
  }
}

// Marks the entries that lie inside a storage other than the root (the
// streams of embedded objects). One walk over all storages' trees, each
// entry taken once, so the marking stays linear and ends on damaged trees.
void MarkStorageChildren(std::vector<CfbEntry>* entries) {
  std::vector<bool> seen(entries->size(), false);
  std::vector<uint32_t> stack;
  for (const CfbEntry& storage : *entries) {
    if (storage.type != CfbType::kStorage) continue;
    stack.push_back(storage.child);
    while (!stack.empty()) {
      const uint32_t at = stack.back();
      stack.pop_back();
      if (at >= entries->size() || seen[at]) continue;
      seen[at] = true;
      CfbEntry& entry = (*entries)[at];
      if (!entry.in_root) entry.in_storage = true;
      stack.push_back(entry.left);
      stack.push_back(entry.right);
    }
  }
}

CfbStatus ReadDirectory(CfbFile* file, const Header& header, CfbProblem* problem) {
  std::vector<uint32_t> sectors;
  if (CfbStatus s = cfb::WalkChain(file->fat, header.first_directory, file->sector_limit,
                                   cfb::kUntilEnd, &sectors, problem);
      s != CfbStatus::kOk)
    return s;
  const uint32_t per_sector = file->sector_size / kCfbDirEntrySize;
  file->entries.clear();
  for (uint32_t sector : sectors) {
    const std::span<const uint8_t> data = cfb::SectorBytes(*file, sector);
    // Entries cut short by the end of the file are left out.
    for (uint32_t i = 0; i < per_sector && (i + 1) * kCfbDirEntrySize <= data.size(); ++i) {
      CfbEntry entry;
      ReadEntry(data.subspan(i * kCfbDirEntrySize, kCfbDirEntrySize), header.major_version, &entry);
      file->entries.push_back(entry);
    }
  }
  if (file->entries.empty())
    return Fail(CfbStatus::kBadDirectory, problem, "directory entries", 1, 0);
  if (file->entries[0].type != CfbType::kRoot)
    return Fail(CfbStatus::kBadDirectory, problem, "root entry type", 5,
                static_cast<uint8_t>(file->entries[0].type));
  MarkRootChildren(&file->entries);
  MarkStorageChildren(&file->entries);
  return CfbStatus::kOk;
}

// The mini stream is the root entry's chain of regular sectors.
CfbStatus ReadMiniStreamSectors(CfbFile* file, CfbProblem* problem) {
  const CfbEntry& root = file->entries[0];
  file->mini_stream_size = root.size;
  file->mini_stream_sectors.clear();
  if (root.size == 0) return CfbStatus::kOk;
  const uint64_t need = (root.size + file->sector_size - 1) / file->sector_size;
  return cfb::WalkChain(file->fat, root.start, file->sector_limit, need, &file->mini_stream_sectors,
                        problem);
}

}  // namespace

bool CfbHasSignature(std::span<const uint8_t> bytes) {
  return bytes.size() >= kSignature.size() &&
         std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

CfbStatus CfbOpen(std::span<const uint8_t> bytes, CfbFile* out, CfbProblem* problem) {
  if (!CfbHasSignature(bytes)) return Fail(CfbStatus::kNotCompound, problem, "signature", 0, 0);
  Header header{};
  if (CfbStatus s = ReadHeader(bytes, &header, problem); s != CfbStatus::kOk) return s;
  *out = CfbFile{};
  out->bytes = bytes;
  out->major_version = header.major_version;
  out->sector_size = 1u << header.sector_shift;
  // Sectors that start inside the file, the last one perhaps cut short.
  const uint64_t past_header =
      bytes.size() > out->sector_size ? bytes.size() - out->sector_size : 0;
  const uint64_t limit = (past_header + out->sector_size - 1) / out->sector_size;
  out->sector_limit = static_cast<uint32_t>(std::min<uint64_t>(limit, kCfbMaxRegSect));
  if (CfbStatus s = ReadFat(out, header, problem); s != CfbStatus::kOk) return s;
  if (CfbStatus s = ReadDirectory(out, header, problem); s != CfbStatus::kOk) return s;
  // Damage to the mini FAT or the mini stream's chain spoils only the streams
  // below the cutoff: it is kept for CfbReadStream to report, and the file opens.
  CfbStatus mini = ReadMiniFat(out, header, nullptr);
  if (mini == CfbStatus::kOk) mini = ReadMiniStreamSectors(out, nullptr);
  out->mini_status = mini;
  return CfbStatus::kOk;
}

}  // namespace host
