// A tiny compound-file writer for the reader's tests. It lays sectors out in
// a fixed order, so a test can find and damage any structure:
//   FAT sectors, DIFAT sectors, directory, mini FAT, mini stream, then the
//   regular streams in entry order, each a run of consecutive sectors.
// Streams below 4096 bytes go to the mini stream, also as consecutive runs.
// Entry 0 is the root; each storage's children hang off its child pointer as
// a chain of right siblings (a valid, if lopsided, tree).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace cfbtest {

inline constexpr uint32_t kFree = 0xFFFFFFFFu;
inline constexpr uint32_t kEnd = 0xFFFFFFFEu;
inline constexpr uint32_t kFatMark = 0xFFFFFFFDu;
inline constexpr uint32_t kDifMark = 0xFFFFFFFCu;

struct Entry {
  std::u16string name;
  uint8_t type = 2;     // 1 storage, 2 stream
  uint32_t parent = 0;  // directory number of the storage holding it (0 the root)
  std::vector<uint8_t> data;
};

struct Options {
  uint16_t major = 3;            // 3: 512-byte sectors, 4: 4096-byte sectors
  uint32_t min_fat_sectors = 1;  // more than 109 forces DIFAT sectors
};

// Where the builder put things. Entry vectors are indexed by directory number.
struct Layout {
  uint32_t sector_size = 0;
  std::vector<uint32_t> fat_sectors, difat_sectors, dir_sectors, minifat_sectors,
      mini_stream_sectors;
  std::vector<uint32_t> start;  // first sector, or first mini sector
  uint32_t mini_sectors = 0;    // mini sectors in use
};

inline void PutU16(std::vector<uint8_t>* b, std::size_t at, uint32_t v) {
  (*b)[at] = static_cast<uint8_t>(v);
  (*b)[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(std::vector<uint8_t>* b, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint32_t GetU32(const std::vector<uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

inline std::size_t SectorAt(const Layout& l, uint32_t sector) {
  return (static_cast<std::size_t>(sector) + 1) * l.sector_size;
}
inline std::size_t DirEntryAt(const Layout& l, uint32_t entry) {
  const uint32_t per = l.sector_size / 128;
  return SectorAt(l, l.dir_sectors[entry / per]) + (entry % per) * 128;
}
// Byte offsets of the FAT entry and mini FAT entry for a sector.
inline std::size_t FatEntryAt(const Layout& l, uint32_t sector) {
  const uint32_t per = l.sector_size / 4;
  return SectorAt(l, l.fat_sectors[sector / per]) + (sector % per) * 4;
}
inline std::size_t MiniFatEntryAt(const Layout& l, uint32_t mini) {
  const uint32_t per = l.sector_size / 4;
  return SectorAt(l, l.minifat_sectors[mini / per]) + (mini % per) * 4;
}

inline uint32_t DivUp(std::size_t v, std::size_t unit) {
  return static_cast<uint32_t>((v + unit - 1) / unit);
}

inline std::vector<uint8_t> Build(const std::vector<Entry>& entries, const Options& options,
                                  Layout* layout) {
  const uint32_t ss = options.major == 3 ? 512 : 4096;
  const uint32_t per = ss / 4;
  Layout l;
  l.sector_size = ss;
  const std::size_t count = entries.size() + 1;
  l.start.assign(count, kEnd);
  // Mini stream runs.
  std::vector<uint8_t> mini;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (e.type != 2 || e.data.empty() || e.data.size() >= 4096) continue;
    l.start[i + 1] = static_cast<uint32_t>(mini.size() / 64);
    mini.insert(mini.end(), e.data.begin(), e.data.end());
    mini.resize(DivUp(mini.size(), 64) * 64u, 0);
  }
  l.mini_sectors = static_cast<uint32_t>(mini.size() / 64);
  const uint32_t dir_count = DivUp(count * 128, ss);
  const uint32_t minifat_count = DivUp(l.mini_sectors, per);
  const uint32_t ministream_count = DivUp(mini.size(), ss);
  uint32_t big = 0;
  for (const Entry& e : entries)
    if (e.type == 2 && e.data.size() >= 4096) big += DivUp(e.data.size(), ss);
  const uint32_t other = dir_count + minifat_count + ministream_count + big;
  uint32_t fat = std::max<uint32_t>(options.min_fat_sectors, 1), difat = 0;
  for (;;) {
    difat = fat > 109 ? DivUp(fat - 109, per - 1) : 0;
    const uint32_t needed = DivUp(other + fat + difat, per);
    if (needed <= fat) break;
    fat = needed;
  }
  const uint32_t total = other + fat + difat;
  std::vector<uint8_t> b((static_cast<std::size_t>(total) + 1) * ss, 0);
  std::vector<uint32_t> table(static_cast<std::size_t>(fat) * per, kFree);
  uint32_t next = 0;
  auto run = [&](uint32_t n, std::vector<uint32_t>* into, uint32_t mark) {
    const uint32_t first = next;
    for (uint32_t k = 0; k < n; ++k) {
      if (into) into->push_back(next);
      table[next] = mark != 0 ? mark : (k + 1 < n ? next + 1 : kEnd);
      ++next;
    }
    return n ? first : kEnd;
  };
  run(fat, &l.fat_sectors, kFatMark);
  run(difat, &l.difat_sectors, kDifMark);
  const uint32_t dir_first = run(dir_count, &l.dir_sectors, 0);
  const uint32_t minifat_first = run(minifat_count, &l.minifat_sectors, 0);
  const uint32_t mini_first = run(ministream_count, &l.mini_stream_sectors, 0);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (e.type != 2 || e.data.size() < 4096) continue;
    l.start[i + 1] = run(DivUp(e.data.size(), ss), nullptr, 0);
    std::copy(e.data.begin(), e.data.end(), b.begin() + SectorAt(l, l.start[i + 1]));
  }
  l.start[0] = mini_first;
  // Header.
  const uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy(sig, sig + 8, b.begin());
  PutU16(&b, 24, 0x3E);
  PutU16(&b, 26, options.major);
  PutU16(&b, 28, 0xFFFE);
  PutU16(&b, 30, options.major == 3 ? 9 : 12);
  PutU16(&b, 32, 6);
  PutU32(&b, 40, options.major == 3 ? 0 : dir_count);
  PutU32(&b, 44, fat);
  PutU32(&b, 48, dir_first);
  PutU32(&b, 56, 4096);
  PutU32(&b, 60, minifat_first);
  PutU32(&b, 64, minifat_count);
  PutU32(&b, 68, difat ? l.difat_sectors[0] : kEnd);
  PutU32(&b, 72, difat);
  for (uint32_t i = 0; i < 109; ++i) PutU32(&b, 76 + 4 * i, i < fat ? l.fat_sectors[i] : kFree);
  // DIFAT sectors.
  for (uint32_t d = 0; d < difat; ++d) {
    const std::size_t at = SectorAt(l, l.difat_sectors[d]);
    for (uint32_t i = 0; i < per - 1; ++i) {
      const std::size_t k = 109 + static_cast<std::size_t>(d) * (per - 1) + i;
      PutU32(&b, at + 4 * i, k < fat ? l.fat_sectors[k] : kFree);
    }
    PutU32(&b, at + 4 * (per - 1), d + 1 < difat ? l.difat_sectors[d + 1] : kEnd);
  }
  // FAT.
  for (std::size_t s = 0; s < table.size(); ++s)
    PutU32(&b, SectorAt(l, l.fat_sectors[s / per]) + (s % per) * 4, table[s]);
  // Mini FAT and mini stream.
  for (uint32_t m = 0; m < minifat_count * per; ++m) PutU32(&b, MiniFatEntryAt(l, m), kFree);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (e.type != 2 || e.data.empty() || e.data.size() >= 4096) continue;
    const uint32_t n = DivUp(e.data.size(), 64);
    for (uint32_t k = 0; k < n; ++k)
      PutU32(&b, MiniFatEntryAt(l, l.start[i + 1] + k), k + 1 < n ? l.start[i + 1] + k + 1 : kEnd);
  }
  for (std::size_t k = 0; k < mini.size(); ++k)
    b[SectorAt(l, l.mini_stream_sectors[k / ss]) + k % ss] = mini[k];
  // Directory: every slot unused, then the entries.
  for (uint32_t i = 0; i < dir_count * (ss / 128); ++i) {
    const std::size_t at = DirEntryAt(l, i);
    PutU32(&b, at + 68, kFree);
    PutU32(&b, at + 72, kFree);
    PutU32(&b, at + 76, kFree);
  }
  std::vector<uint32_t> last_child(count, kFree);
  auto write = [&](uint32_t index, const std::u16string& name, uint8_t type, uint32_t start,
                   uint64_t size) {
    const std::size_t at = DirEntryAt(l, index);
    for (std::size_t k = 0; k < name.size() && k < 31; ++k) PutU16(&b, at + 2 * k, name[k]);
    PutU16(&b, at + 64, static_cast<uint32_t>(2 * (std::min<std::size_t>(name.size(), 31) + 1)));
    b[at + 66] = type;
    b[at + 67] = 1;  // black
    PutU32(&b, at + 116, start);
    PutU32(&b, at + 120, static_cast<uint32_t>(size));
    PutU32(&b, at + 124, static_cast<uint32_t>(size >> 32));
  };
  write(0, u"Root Entry", 5, mini_first, mini.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const auto index = static_cast<uint32_t>(i + 1);
    write(index, e.name, e.type, e.type == 2 ? l.start[index] : kEnd,
          e.type == 2 ? e.data.size() : 0);
    const uint32_t prev = last_child[e.parent];
    PutU32(&b, prev == kFree ? DirEntryAt(l, e.parent) + 76 : DirEntryAt(l, prev) + 72, index);
    last_child[e.parent] = index;
  }
  if (layout) *layout = l;
  return b;
}

// `n` bytes of a pattern that differs from sector to sector.
inline std::vector<uint8_t> Pattern(std::size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
  return v;
}

}  // namespace cfbtest
