// The smallest host of the installed filter: links libxlimport, takes the
// entry table from VwGetRtns, opens a BIFF8 workbook (a compound file) and
// reads it to the end, counting sections and cells. Exit 0 when the open
// succeeded, at least one section ended and at least one cell came.
//
// It uses the installed headers only. They declare the interface, not a
// host: the file handles and the compound-file reader behind the
// stream-open request (BlockFile open kind 11) are the host's own, so a
// minimal version of both is here. The reader follows the FAT of the first
// 109 FAT sectors (files up to about 7 MB) and the mini stream, and finds a
// stream by a walk over every directory entry.
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/common/vw_entry.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kMaxSector = 0xFFFFFFFA;  // from here: end of chain, FAT sector, free
constexpr uint32_t kMiniCutoff = 4096;       // smaller streams live in the mini stream

uint32_t U32(const Bytes& b, std::size_t at) {
  if (at + 4 > b.size()) return 0xFFFFFFFF;
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The units of a sector chain, in order: unit n at base + n * unit of `area`.
Bytes Follow(const Bytes& area, std::size_t base, std::size_t unit,
             const std::vector<uint32_t>& next, uint32_t sector) {
  Bytes out;
  for (std::size_t steps = 0; sector < next.size() && steps <= next.size(); ++steps) {
    const std::size_t at = base + sector * unit;
    if (at + unit > area.size()) break;
    out.insert(out.end(), area.begin() + at, area.begin() + at + unit);
    sector = next[sector];
  }
  return out;
}

std::vector<uint32_t> Words(const Bytes& b) {
  std::vector<uint32_t> words(b.size() / 4);
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = U32(b, 4 * i);
  return words;
}

struct Compound {
  Bytes file, directory, mini_stream;
  std::vector<uint32_t> fat, mini_fat;
  std::size_t sector = 512;
};

bool ReadCompound(Compound* c) {
  static constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  if (c->file.size() < 512 || std::memcmp(c->file.data(), kSignature, 8) != 0) return false;
  c->sector = std::size_t{1} << (c->file[0x1E] & 15);
  Bytes fat;
  for (std::size_t i = 0; i < 109 && U32(c->file, 0x4C + 4 * i) < kMaxSector; ++i) {
    const std::size_t at = (U32(c->file, 0x4C + 4 * i) + std::size_t{1}) * c->sector;
    if (at + c->sector > c->file.size()) return false;
    fat.insert(fat.end(), c->file.begin() + at, c->file.begin() + at + c->sector);
  }
  c->fat = Words(fat);
  c->directory = Follow(c->file, c->sector, c->sector, c->fat, U32(c->file, 0x30));
  c->mini_fat = Words(Follow(c->file, c->sector, c->sector, c->fat, U32(c->file, 0x3C)));
  c->mini_stream = Follow(c->file, c->sector, c->sector, c->fat, U32(c->directory, 0x74));
  return !c->directory.empty();
}

// The stream named `name` (ASCII, any case), false when there is none.
bool FindStream(const Compound& c, const char* name, Bytes* out) {
  const std::size_t length = std::strlen(name);
  for (std::size_t e = 0; e + 128 <= c.directory.size(); e += 128) {
    const uint8_t* entry = &c.directory[e];
    if (entry[0x42] != 2 || entry[0x40] != 2 * (length + 1)) continue;
    bool same = true;
    for (std::size_t i = 0; i < length && same; ++i)
      same = entry[2 * i + 1] == 0 && (entry[2 * i] | 0x20) == (name[i] | 0x20);
    if (!same) continue;
    const uint32_t first = U32(c.directory, e + 0x74), size = U32(c.directory, e + 0x78);
    *out = size < kMiniCutoff ? Follow(c.mini_stream, 0, 64, c.mini_fat, first)
                              : Follow(c.file, c.sector, c.sector, c.fat, first);
    if (out->size() < size) return false;
    out->resize(size);
    return true;
  }
  return false;
}

// A file handle over bytes in memory; the handle is the record's first member.
struct MemHandle {
  BlockFile file;
  const Compound* compound;  // the compound file itself; null for one of its streams
  Bytes bytes;
  uint32_t position;
};

MemHandle* Self(BlockFile* file) { return reinterpret_cast<MemHandle*>(file); }

int32_t Close(BlockFile* file) {
  if (Self(file)->compound == nullptr) delete Self(file);  // a stream the filter opened
  return 0;
}

int32_t Read(BlockFile* file, void* buffer, uint16_t count, uint32_t* count_read) {
  MemHandle* h = Self(file);
  const uint32_t left = h->position < h->bytes.size() ? h->bytes.size() - h->position : 0;
  *count_read = count < left ? count : left;
  if (*count_read != 0) std::memcpy(buffer, h->bytes.data() + h->position, *count_read);
  h->position += *count_read;
  return 0;
}

int32_t Seek(BlockFile* file, uint16_t whence, int32_t offset) {
  MemHandle* h = Self(file);
  const int64_t from = whence == kBlockSeekSet   ? 0
                       : whence == kBlockSeekCur ? h->position
                                                 : h->bytes.size();
  if (whence > kBlockSeekEnd || from + offset < 0 || from + offset > 0xFFFFFFFF) return 1;
  h->position = static_cast<uint32_t>(from + offset);
  return 0;
}

int32_t Tell(BlockFile* file, uint32_t* position) {
  *position = Self(file)->position;
  return 0;
}

int32_t Info(BlockFile* file, uint32_t code, void*) {
  return code == kBlockInfoIsCompound && Self(file)->compound != nullptr ? 0 : 1;
}

int32_t Reserved(BlockFile*) { return 1; }

int32_t Open(BlockFile** opened, uint32_t kind, const void* request, uint32_t);

MemHandle* NewHandle(const Compound* compound, Bytes bytes) {
  return new MemHandle{
      {&Close, &Read, &Reserved, &Seek, &Tell, &Info, &Open}, compound, std::move(bytes), 0};
}

int32_t Open(BlockFile** opened, uint32_t kind, const void* request, uint32_t) {
  const auto* named = static_cast<const BlockNamedOpen*>(request);
  if (kind != kBlockOpenStream || Self(named->parent)->compound == nullptr) return 1;
  Bytes stream;
  if (!FindStream(*Self(named->parent)->compound, named->name, &stream)) return 1;
  *opened = &NewHandle(nullptr, std::move(stream))->file;
  return 0;
}

struct Counts {
  int sections = 0, cells = 0;
  bool end_of_section = false, end_of_file = false, aborted = false;
};

Counts* CountsOf(SoUser user) { return static_cast<Counts*>(user); }

// Checkpoint 3 ends a section, 2 the file; the answer 0 lets the read go on.
int32_t OnCheckpoint(uint32_t code, uint32_t, SoUser user, SoUser) {
  if (code == 3) CountsOf(user)->end_of_section = true;
  if (code == 2) CountsOf(user)->end_of_file = true;
  return 0;
}
void OnCell(uint32_t, uint32_t, uint32_t, SoUser user, SoUser) { ++CountsOf(user)->cells; }
void OnAbort(uint32_t, SoUser user, SoUser) { CountsOf(user)->aborted = true; }

template <class Fn>
Fn Slot(const std::array<VwRoutine, kVwSlotCount>& table, VwSlot slot) {
  return reinterpret_cast<Fn>(table[slot]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return std::fprintf(stderr, "usage: install_host FILE.xls\n"), 2;
  std::ifstream in(argv[1], std::ios::binary);
  Compound compound;
  compound.file.assign(std::istreambuf_iterator<char>(in), {});
  if (!ReadCompound(&compound))
    return std::fprintf(stderr, "%s: not a compound file\n", argv[1]), 1;
  MemHandle* file = NewHandle(&compound, {});

  std::array<VwRoutine, kVwSlotCount> table{};
  VwGetRtns(table.data(), 29);
  XlProc* proc = Slot<VwAllocProcFn>(table, kVwSlotAllocProc)();
  uint32_t local = 0;
  Slot<VwLocalUpFn>(table, kVwSlotLocalUp)(1, &local, proc);
  auto install = Slot<VwSetSoRtnFn>(table, kVwSlotSetSoRtn);
  install(kSoCheckpoint, reinterpret_cast<SoRoutine>(static_cast<SoCheckpointFn>(&OnCheckpoint)),
          proc);
  install(kSoBeginValueCell, reinterpret_cast<SoRoutine>(static_cast<SoBeginValueCellFn>(&OnCell)),
          proc);
  install(kSoBeginTextCell, reinterpret_cast<SoRoutine>(static_cast<SoBeginTextCellFn>(&OnCell)),
          proc);
  install(kSoAbort, reinterpret_cast<SoRoutine>(static_cast<SoAbortFn>(&OnAbort)), proc);
  Counts counts;
  Slot<VwSetUserFn>(table, kVwSlotSetUser)(&counts, nullptr, proc);

  FilterInfo info{0, 0, {}};
  const int32_t opened =
      Slot<VwStreamOpenFn>(table, kVwSlotStreamOpen)(&file->file, 1438, 0, &info, proc);
  // Reads are bounded: the sample's few sections take a few dozen.
  for (int reads = 0;
       opened == kVwOk && !counts.end_of_file && !counts.aborted && reads < 100000;) {
    counts.end_of_section = false;
    Slot<VwStreamSectionFn>(table, kVwSlotStreamSection)(&file->file, proc);
    Slot<VwStreamTellFn>(table, kVwSlotStreamTell)(&file->file, proc);
    while (!counts.end_of_section && !counts.end_of_file && !counts.aborted && reads++ < 100000)
      Slot<VwStreamReadFn>(table, kVwSlotStreamRead)(&file->file, proc);
    if (counts.end_of_section || counts.end_of_file) ++counts.sections;
  }
  if (opened == kVwOk) Slot<VwStreamCloseFn>(table, kVwSlotStreamClose)(&file->file, proc);
  Slot<VwLocalDownFn>(table, kVwSlotLocalDown)(1, &local);
  Slot<VwFreeProcFn>(table, kVwSlotFreeProc)(proc);
  delete file;

  std::printf("%s: open %d, type \"%s\", %d sections, %d cells%s\n", argv[1], opened,
              info.type_name, counts.sections, counts.cells,
              counts.end_of_file ? ", end of file" : "");
  return opened == kVwOk && counts.sections > 0 && counts.cells > 0 && counts.end_of_file &&
                 !counts.aborted
             ? 0
             : 1;
}
