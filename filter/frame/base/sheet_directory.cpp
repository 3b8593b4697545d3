// The sheet directory's blocks (sheet_directory.h).
//
// Invariants:
//   1. SheetKindTable holds at least SheetDirectoryCapacity bytes,
//      SheetBofTable as many words and ChartSectionBits at least
//      (SheetDirectoryCapacity + 31) / 32 words, or the capacity is 0.
//   2. SheetDirectoryCapacity <= kMaxSheets + 1.
//   3. A section number is below the number of sheets counted, so every
//      section of a sheet with an entry has a bit.
#include "filter/frame/base/sheet_directory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/sheet_kinds.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

// Keeps what a workbook's sheets become in three parallel blocks sharing one capacity, then
// numbers the sheets that become sections. ReserveSheet must give an ordinal its entry first,
// because the setters silently ignore ordinals at or above the capacity. Once the kinds are set,
// NumberSections turns them into running counts, which SectionsBefore and PositionOfSection use to
// map between sheet positions and section numbers; both walk the kinds when those counts are not
// usable. FindSheetBof goes back to the BOUNDSHEET records and applies any recorded substitute
// position.
constexpr uint32_t kInitialCapacity = 64;

uint32_t WordsFor(uint32_t capacity) { return (capacity + 31) / 32; }

}  // namespace

bool ReserveSheet(uint32_t ordinal, XlProc* proc) {
  XlWorkState& w = proc->Work;
  if (ordinal < w.SheetDirectoryCapacity) return true;
  if (ordinal > kMaxSheets) return false;
  // Doubling keeps the number of reallocations low: with 64 entries, ordinal 200 gives 256.
  // Ordinal 0xFFFF needs 65536 entries, exactly the upper bound below.
  uint32_t capacity = std::max(kInitialCapacity, w.SheetDirectoryCapacity);
  while (capacity <= ordinal) capacity *= 2;
  capacity = std::min(capacity, kMaxSheets + 1);

  auto* kinds = static_cast<uint8_t*>(std::realloc(w.SheetKindTable, capacity));
  if (kinds == nullptr) return false;
  // Each new pointer is stored at once, since realloc has already released the old block. A later
  // failure then leaves valid, larger blocks under the old capacity.
  w.SheetKindTable = kinds;
  auto* bits = static_cast<uint32_t*>(
      std::realloc(w.ChartSectionBits, std::size_t{WordsFor(capacity)} * sizeof(uint32_t)));
  if (bits == nullptr) return false;  // the kinds block grew; the capacity stays, still whole
  w.ChartSectionBits = bits;
  auto* bofs = static_cast<uint32_t*>(
      std::realloc(w.SheetBofTable, std::size_t{capacity} * sizeof(uint32_t)));
  if (bofs == nullptr) return false;  // as above
  w.SheetBofTable = bofs;
  const uint32_t old = w.SheetDirectoryCapacity;
  // Only entries from the old capacity on are cleared, so kinds, offsets and bits already set
  // survive. Growing from 64 to 128 clears bit words 2 and 3.
  std::memset(kinds + old, 0, capacity - old);
  std::memset(bofs + old, 0, std::size_t{capacity - old} * sizeof(uint32_t));
  std::memset(bits + WordsFor(old), 0,
              std::size_t{WordsFor(capacity) - WordsFor(old)} * sizeof(uint32_t));
  // Set last, because every bounds check relies on all three blocks reaching this size.
  w.SheetDirectoryCapacity = capacity;
  return true;
}

uint8_t SheetKindOf(uint32_t ordinal, const XlProc* proc) {
  const XlWorkState& w = proc->Work;
  return ordinal < w.SheetDirectoryCapacity ? w.SheetKindTable[ordinal] : uint8_t{kSheetNotShown};
}

void SetSheetKind(uint32_t ordinal, uint8_t kind, XlProc* proc) {
  XlWorkState& w = proc->Work;
  if (ordinal < w.SheetDirectoryCapacity) w.SheetKindTable[ordinal] = kind;
}

void MarkChartSection(uint32_t section, XlProc* proc) {
  XlWorkState& w = proc->Work;
  // Section 37 is bit 5 of word 1.
  if (section < w.SheetDirectoryCapacity) w.ChartSectionBits[section / 32] |= 1u << (section % 32);
}

void SetSheetBof(uint32_t ordinal, uint32_t offset, XlProc* proc) {
  XlWorkState& w = proc->Work;
  if (ordinal < w.SheetDirectoryCapacity) w.SheetBofTable[ordinal] = offset;
}

uint32_t SheetBofOf(uint32_t ordinal, uint32_t position, const XlProc* proc) {
  const XlWorkState& w = proc->Work;
  // Offset 0 means that none was recorded, as ReserveSheet leaves it.
  if (ordinal >= w.SheetDirectoryCapacity || w.SheetBofTable[ordinal] == 0) return position;
  return w.SheetBofTable[ordinal];
}

namespace {

// The sheet directory keeps its kinds by ordinal, the position + 1.
bool IsSectionAt(uint32_t position, const XlProc* proc) {
  return IsSection(SheetKindOf(position + 1, proc));
}

}  // namespace

bool NumberSections(XlProc* proc) {
  XlWorkState& w = proc->Work;
  const uint32_t count = proc->Data.BoundSheetCount;
  std::free(w.SectionsBeforeTable);
  w.SectionsBeforeTable = nullptr;
  w.SectionsBeforeEntries = 0;
  auto* table = static_cast<uint32_t*>(std::malloc((std::size_t{count} + 1) * sizeof(uint32_t)));
  if (table == nullptr) return false;
  table[0] = 0;
  // Worksheet, module, chart gives 0, 1, 1, 2; the last entry is the total. A kind changed
  // afterwards does not reach this table.
  for (uint32_t p = 0; p < count; ++p) table[p + 1] = table[p] + (IsSectionAt(p, proc) ? 1 : 0);
  w.SectionsBeforeTable = table;
  w.SectionsBeforeEntries = count + 1;
  return true;
}

uint32_t SectionsBefore(uint32_t position, const XlProc* proc) {
  const XlWorkState& w = proc->Work;
  const uint32_t count = proc->Data.BoundSheetCount;
  const uint32_t end = std::min(position, count);
  // The entry check guards against a BoundSheetCount larger than when the table was built.
  if (w.SectionsBeforeTable != nullptr && end < w.SectionsBeforeEntries) {
    return w.SectionsBeforeTable[end];
  }
  uint32_t sections = 0;
  for (uint32_t p = 0; p < end; ++p) sections += IsSectionAt(p, proc) ? 1 : 0;
  return sections;
}

uint32_t PositionOfSection(uint32_t section, const XlProc* proc) {
  constexpr uint32_t kNone = 0xFFFFFFFF;
  const XlWorkState& w = proc->Work;
  const uint32_t count = proc->Data.BoundSheetCount;
  if (w.SectionsBeforeTable == nullptr || w.SectionsBeforeEntries != count + 1) {
    uint32_t seen = 0;
    for (uint32_t p = 0; p < count; ++p) {
      if (!IsSectionAt(p, proc)) continue;
      if (seen == section) return p;
      ++seen;
    }
    return kNone;
  }
  // The first entry above `section` follows the position of that section.
  const uint32_t* begin = w.SectionsBeforeTable + 1;
  const uint32_t* found = std::upper_bound(begin, begin + count, section);
  if (found == begin + count) return kNone;
  return static_cast<uint32_t>(found - begin);
}

uint16_t StartBoundSheetWalk(uint16_t wanted, XlProc* proc) {
  const XlData& d = proc->Data;
  if (d.ChosenBoundSheetOffset != 0 && d.ChosenBoundSheet != 0 && d.ChosenBoundSheet <= wanted) {
    SeekToOffset(d.ChosenBoundSheetOffset, proc);
    // The reader stands on the chosen record itself, which the caller counts again: with 5 chosen
    // and 7 wanted, 4 is returned and records 5, 6 and 7 are read.
    return static_cast<uint16_t>(d.ChosenBoundSheet - 1);
  }
  SeekToOffset(d.BoundSheetOffset, proc);
  return 0;
}

bool FindSheetBof(uint16_t ordinal, uint32_t* bof, XlProc* proc) {
  if (proc->Data.BoundSheetOffset == 0 || ordinal == 0) return false;
  RecCursor cursor{};
  uint32_t at = StartBoundSheetWalk(ordinal, proc);
  for (;;) {
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEof || cursor.id == rec::kEndOfData) return false;
    // The count moves on only for BOUNDSHEET records, so other records in between do not disturb
    // the ordinals.
    if (cursor.id == rec::kBoundSheet && ++at == ordinal) {
      uint32_t position = 0;
      if (GetRecU32(&cursor, &position, proc) != 0) return false;
      *bof = SheetBofOf(ordinal, position, proc);
      return true;
    }
    SkipRecRest(&cursor, proc);
  }
}

}  // namespace xl
