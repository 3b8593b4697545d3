// Compound-file writer for test fixtures (see cfb_writer.h for the layout).
//
// Header (512 bytes, the rest of sector -1):
//   0x00  8  signature D0 CF 11 E0 A1 B1 1A E1
//   0x08 16  class id, zero
//   0x18  2  minor version 0x003E
//   0x1A  2  major version 3
//   0x1C  2  byte order mark 0xFFFE
//   0x1E  2  sector shift 9 (512 bytes)
//   0x20  2  mini sector shift 6 (64 bytes)
//   0x22  6  reserved
//   0x28  4  directory sectors, 0 in version 3
//   0x2C  4  FAT sectors
//   0x30  4  first directory sector
//   0x34  4  transaction signature, 0
//   0x38  4  mini stream cutoff, 4096
//   0x3C  4  first mini FAT sector, or end of chain
//   0x40  4  mini FAT sectors
//   0x44  4  first DIFAT sector, or end of chain
//   0x48  4  DIFAT sectors
//   0x4C 436 the first 109 FAT sector numbers, the rest free
// Directory entry (128 bytes):
//   0x00 64  name, UTF-16 with terminator    0x40 2  name bytes with terminator
//   0x42  1  type: 2 stream, 5 root           0x43 1  colour: 0 red, 1 black
//   0x44  4  left sibling  0x48 4 right sibling  0x4C 4 child
//   0x50 16  class id      0x60 4 state bits     0x64 8 created  0x6C 8 modified
//   0x74  4  first sector (mini sector for a mini stream)   0x78 8 size
#include "tests/support/cfb_writer.h"

#include <algorithm>
#include <cassert>
#include <numeric>

namespace fixture {

namespace {

constexpr uint32_t kSector = 512;
constexpr uint32_t kMiniSector = 64;
constexpr uint32_t kMiniCutoff = 4096;
constexpr uint32_t kHeaderFatSlots = 109;
constexpr uint32_t kIdsPerSector = kSector / 4;  // 128 FAT entries, or 127 DIFAT slots + next
constexpr uint32_t kDirEntry = 128;

constexpr uint32_t kFreeSect = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kDifSect = 0xFFFFFFFC;
[[maybe_unused]] constexpr uint32_t kMaxRegSect = 0xFFFFFFFA;  // read by an assert only
constexpr uint32_t kNoStream = 0xFFFFFFFF;

constexpr uint8_t kTypeStream = 2;
constexpr uint8_t kTypeRoot = 5;
constexpr uint8_t kRed = 0;
constexpr uint8_t kBlack = 1;

uint32_t CeilDiv(uint64_t n, uint64_t d) { return static_cast<uint32_t>((n + d - 1) / d); }

void Put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

size_t SectorAt(uint32_t sector) { return static_cast<size_t>(sector + 1) * kSector; }

// Directory order: shorter names first, then unit by unit upper-cased. Only
// a-z are folded, which is all our fixture names need.
char16_t Upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

bool NameLess(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  for (size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return Upper(a[i]) < Upper(b[i]);
  }
  return false;
}

[[maybe_unused]] bool ValidName(const std::u16string& name) {
  if (name.empty() || name.size() > 31) return false;
  return std::none_of(name.begin(), name.end(), [](char16_t c) {
    return c == u'/' || c == u'\\' || c == u':' || c == u'!' || c == 0;
  });
}

struct TreeNode {
  uint32_t left = kNoStream, right = kNoStream;
  uint8_t colour = kBlack;
};

// Builds a balanced tree over sorted[lo, hi) (directory ids) and returns its
// root. Nodes on the deepest level of a tree that has more than one level are
// red, the rest black: every path then passes the same number of black nodes
// and no red node has a red child.
uint32_t BuildTree(const std::vector<uint32_t>& sorted, size_t lo, size_t hi, int depth,
                   int deepest, std::vector<TreeNode>& nodes) {
  if (lo >= hi) return kNoStream;
  const size_t mid = lo + (hi - lo) / 2;
  const uint32_t id = sorted[mid];
  nodes[id].left = BuildTree(sorted, lo, mid, depth + 1, deepest, nodes);
  nodes[id].right = BuildTree(sorted, mid + 1, hi, depth + 1, deepest, nodes);
  nodes[id].colour = (depth == deepest && depth > 0) ? kRed : kBlack;
  return id;
}

// Depth of the deepest node of the tree BuildTree makes over n nodes.
int DeepestLevel(size_t n) {
  int depth = -1;
  while (n > 0) {
    n /= 2;  // the larger half of a split holds n / 2 nodes
    ++depth;
  }
  return depth;
}

void PutDirEntry(Bytes& file, size_t at, std::u16string_view name, uint8_t type, uint8_t colour,
                 const TreeNode& links, uint32_t child, uint32_t start, uint32_t size) {
  for (size_t i = 0; i < name.size(); ++i) Put16(file, at + 2 * i, name[i]);
  Put16(file, at + 0x40, static_cast<uint16_t>(2 * (name.size() + 1)));
  file[at + 0x42] = type;
  file[at + 0x43] = colour;
  Put32(file, at + 0x44, links.left);
  Put32(file, at + 0x48, links.right);
  Put32(file, at + 0x4C, child);
  Put32(file, at + 0x74, start);
  Put32(file, at + 0x78, size);  // the high half of the 64-bit size stays 0
}

// Marks `count` consecutive sectors from `first` as one chain in `fat`.
void Chain(std::vector<uint32_t>& fat, uint32_t first, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    fat[first + i] = (i + 1 == count) ? kEndOfChain : first + i + 1;
}

}  // namespace

Bytes WriteCompoundFile(const std::vector<CfbStream>& streams) {
  const size_t n = streams.size();
  for (size_t i = 0; i < n; ++i) {
    assert(ValidName(streams[i].name));
    assert(streams[i].data.size() < 0xFFFFFFFFull);
    for (size_t j = 0; j < i; ++j)
      assert(NameLess(streams[i].name, streams[j].name) ||
             NameLess(streams[j].name, streams[i].name));
  }

  // Sector plan. Streams at or above the cutoff get regular sectors; smaller
  // non-empty ones get mini sectors; empty ones get no sector at all.
  std::vector<uint32_t> start(n, kEndOfChain);
  std::vector<bool> in_mini(n, false);
  uint32_t sectors = 0;
  for (size_t i = 0; i < n; ++i) {
    if (streams[i].data.size() < kMiniCutoff) continue;
    start[i] = sectors;
    sectors += CeilDiv(streams[i].data.size(), kSector);
  }
  uint32_t mini_sectors = 0;
  for (size_t i = 0; i < n; ++i) {
    if (streams[i].data.empty() || streams[i].data.size() >= kMiniCutoff) continue;
    in_mini[i] = true;
    start[i] = mini_sectors;
    mini_sectors += CeilDiv(streams[i].data.size(), kMiniSector);
  }
  const uint32_t mini_stream_size = mini_sectors * kMiniSector;
  const uint32_t mini_stream_start = mini_sectors ? sectors : kEndOfChain;
  const uint32_t mini_stream_sectors = CeilDiv(mini_stream_size, kSector);
  sectors += mini_stream_sectors;
  const uint32_t minifat_sectors = CeilDiv(uint64_t{mini_sectors} * 4, kSector);
  const uint32_t minifat_start = minifat_sectors ? sectors : kEndOfChain;
  sectors += minifat_sectors;
  const uint32_t dir_sectors = CeilDiv((n + 1) * kDirEntry, kSector);
  const uint32_t dir_start = sectors;
  sectors += dir_sectors;
  // The FAT maps itself and the DIFAT sectors too: grow both until they fit.
  uint32_t fat_sectors = 0, difat_sectors = 0;
  for (;;) {
    const uint32_t fat_need =
        CeilDiv(uint64_t{sectors} + fat_sectors + difat_sectors, kIdsPerSector);
    const uint32_t difat_need =
        fat_need > kHeaderFatSlots ? CeilDiv(fat_need - kHeaderFatSlots, kIdsPerSector - 1) : 0;
    if (fat_need == fat_sectors && difat_need == difat_sectors) break;
    fat_sectors = fat_need;
    difat_sectors = difat_need;
  }
  const uint32_t fat_start = sectors;
  const uint32_t difat_start = fat_start + fat_sectors;
  const uint32_t total = difat_start + difat_sectors;
  assert(total < kMaxRegSect);

  Bytes file(SectorAt(total), 0);

  // Stream data.
  for (size_t i = 0; i < n; ++i) {
    if (start[i] == kEndOfChain) continue;
    const size_t at = in_mini[i] ? SectorAt(mini_stream_start) + size_t{start[i]} * kMiniSector
                                 : SectorAt(start[i]);
    std::copy(streams[i].data.begin(), streams[i].data.end(),
              file.begin() + static_cast<std::ptrdiff_t>(at));
  }

  // Mini FAT: each mini stream is one run of consecutive mini sectors.
  if (minifat_sectors) {
    std::vector<uint32_t> minifat(size_t{minifat_sectors} * kIdsPerSector, kFreeSect);
    for (size_t i = 0; i < n; ++i) {
      if (in_mini[i]) Chain(minifat, start[i], CeilDiv(streams[i].data.size(), kMiniSector));
    }
    for (size_t k = 0; k < minifat.size(); ++k)
      Put32(file, SectorAt(minifat_start) + 4 * k, minifat[k]);
  }

  // Directory: root, then the streams in input order.
  std::vector<uint32_t> sorted(n);
  std::iota(sorted.begin(), sorted.end(), 1u);
  std::sort(sorted.begin(), sorted.end(), [&](uint32_t a, uint32_t b) {
    return NameLess(streams[a - 1].name, streams[b - 1].name);
  });
  std::vector<TreeNode> nodes(n + 1);
  const uint32_t tree_root = BuildTree(sorted, 0, n, 0, DeepestLevel(n), nodes);
  const size_t dir_at = SectorAt(dir_start);
  PutDirEntry(file, dir_at, u"Root Entry", kTypeRoot, kBlack, TreeNode{}, tree_root,
              mini_stream_start, mini_stream_size);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t id = static_cast<uint32_t>(i + 1);
    PutDirEntry(file, dir_at + id * kDirEntry, streams[i].name, kTypeStream, nodes[id].colour,
                nodes[id], kNoStream, start[i], static_cast<uint32_t>(streams[i].data.size()));
  }
  for (size_t id = n + 1; id < size_t{dir_sectors} * (kSector / kDirEntry); ++id) {
    // Unused entries: empty type, no links.
    PutDirEntry(file, dir_at + id * kDirEntry, u"", 0, kRed, TreeNode{}, kNoStream, 0, 0);
    Put16(file, dir_at + id * kDirEntry + 0x40, 0);
  }

  // FAT.
  std::vector<uint32_t> fat(size_t{fat_sectors} * kIdsPerSector, kFreeSect);
  for (size_t i = 0; i < n; ++i) {
    if (start[i] != kEndOfChain && !in_mini[i])
      Chain(fat, start[i], CeilDiv(streams[i].data.size(), kSector));
  }
  if (mini_stream_sectors) Chain(fat, mini_stream_start, mini_stream_sectors);
  if (minifat_sectors) Chain(fat, minifat_start, minifat_sectors);
  Chain(fat, dir_start, dir_sectors);
  for (uint32_t k = 0; k < fat_sectors; ++k) fat[fat_start + k] = kFatSect;
  for (uint32_t k = 0; k < difat_sectors; ++k) fat[difat_start + k] = kDifSect;
  for (size_t k = 0; k < fat.size(); ++k) Put32(file, SectorAt(fat_start) + 4 * k, fat[k]);

  // DIFAT: 109 slots in the header, then 127 per DIFAT sector with the next
  // DIFAT sector's number in the last slot.
  std::fill(file.begin() + 0x4C, file.begin() + kSector, uint8_t{0xFF});
  for (uint32_t k = 0; k < fat_sectors && k < kHeaderFatSlots; ++k)
    Put32(file, 0x4C + 4 * k, fat_start + k);
  for (uint32_t d = 0; d < difat_sectors; ++d) {
    const size_t at = SectorAt(difat_start + d);
    std::fill(file.begin() + static_cast<std::ptrdiff_t>(at),
              file.begin() + static_cast<std::ptrdiff_t>(at + kSector), uint8_t{0xFF});
    for (uint32_t slot = 0; slot < kIdsPerSector - 1; ++slot) {
      const uint32_t k = kHeaderFatSlots + d * (kIdsPerSector - 1) + slot;
      if (k < fat_sectors) Put32(file, at + 4 * slot, fat_start + k);
    }
    Put32(file, at + 4 * (kIdsPerSector - 1),
          d + 1 < difat_sectors ? difat_start + d + 1 : kEndOfChain);
  }

  // Header.
  constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy(std::begin(kSignature), std::end(kSignature), file.begin());
  Put16(file, 0x18, 0x003E);
  Put16(file, 0x1A, 0x0003);
  Put16(file, 0x1C, 0xFFFE);
  Put16(file, 0x1E, 9);
  Put16(file, 0x20, 6);
  Put32(file, 0x2C, fat_sectors);
  Put32(file, 0x30, dir_start);
  Put32(file, 0x38, kMiniCutoff);
  Put32(file, 0x3C, minifat_start);
  Put32(file, 0x40, minifat_sectors);
  Put32(file, 0x44, difat_sectors ? difat_start : kEndOfChain);
  Put32(file, 0x48, difat_sectors);
  return file;
}

}  // namespace fixture
