#include "filter/format/cell_data_format.h"

#include "filter/chart/references/sheet_numbering.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/sheet_directory.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr int32_t kNotFound = -1;
constexpr uint32_t kRowsPerBlock = 32;
constexpr uint32_t kIndexHeader5 = 12;
constexpr uint32_t kIndexHeader8 = 16;
constexpr uint32_t kMulHead = 4;  // row, first column
constexpr uint32_t kMulTail = 2;  // last column

// The cell records whose first three words are row, column and XF index.
bool IsPlainCell(uint16_t id) {
  return (id >= 0x0001 && id <= 0x0006) || id == rec::kRString || id == rec::kLabelSst ||
         id == rec::kBlank || (id >= rec::kNumber && id <= 0x0206) || id == rec::kRk ||
         id == rec::kFormula;
}

// Keeps the reader's position across a lookup.
struct Restore {
  uint32_t back;
  XlProc* proc;
  int32_t Return(int32_t result) const {
    SeekToOffset(back, proc);
    return result;
  }
};

// The sheet's INDEX record: true with the cursor open on it. The walk ends
// at the sheet's EOF, the end of the data or a record running past it.
bool FindIndex(uint32_t bof, RecCursor* cursor, XlProc* proc) {
  SeekToOffset(bof, proc);
  OpenRecord(cursor, proc);  // the sheet's BOF
  if (cursor->id != rec::kBof) return false;
  SkipRecRest(cursor, proc);
  for (;;) {
    OpenRecord(cursor, proc);
    if (cursor->id == rec::kEof || cursor->id == rec::kEndOfData) return false;
    if (!RecordEndsInStream(*cursor, proc)) return false;
    if (cursor->id == rec::kIndex || cursor->id == rec::kIndex2) return true;
    SkipRecRest(cursor, proc);
  }
}

// The first cell of `row` through the block's DBCELL at `dbcell`: the
// reader is left there. The DBCELL holds one distance per ROW record of the
// block, and a row without cells has no ROW record: the row's place k among
// the block's ROW records (which stand together at the block's start) says
// how many distances, k + 1, lead to its first cell. False when the row has
// no ROW record in the block or the DBCELL holds too few distances.
bool SeekRowStart(uint32_t dbcell, uint32_t row, XlProc* proc) {
  SeekToOffset(dbcell, proc);
  RecCursor cell{};
  OpenRecord(&cell, proc);
  uint32_t back = 0;
  if (cell.id != rec::kDbCell || GetRecU32(&cell, &back, proc) != 0 || back > dbcell) return false;
  const uint32_t distances = cell.left / 2;
  SeekToOffset(dbcell - back, proc);
  uint32_t base = 0, place = 0;
  for (;; ++place) {
    if (place >= distances) return false;
    RecCursor record{};
    OpenRecord(&record, proc);
    uint16_t record_row = 0;
    if ((record.id != rec::kRow && record.id != rec::kRow2) ||
        GetRecU16(&record, &record_row, proc) != 0 || record_row > row) {
      return false;
    }
    SkipRecRest(&record, proc);
    if (place == 0) base = MyTell(nullptr, proc);
    if (record_row == row) break;
  }
  SeekToOffset(dbcell + 8, proc);
  uint32_t sum = 0;
  for (uint32_t k = 0; k <= place; ++k) {
    uint16_t distance = 0;
    if (GetRecU16(&cell, &distance, proc) != 0) return false;
    sum += distance;
  }
  SeekToOffset(base + sum, proc);
  return true;
}

// The XF index of the cell at (row, column), walking from the row's first
// cell: false when a later cell, the block's DBCELL, the sheet's EOF or the
// end of the data comes first.
bool FindCellXf(uint32_t row, uint32_t column, uint16_t* xf, XlProc* proc) {
  RecCursor cursor{};
  for (;;) {
    OpenRecord(&cursor, proc);
    const uint16_t id = cursor.id;
    if (id == rec::kEof || id == rec::kDbCell || id == rec::kEndOfData) return false;
    if (!RecordEndsInStream(cursor, proc)) return false;
    const bool mul = id == rec::kMulRk || id == rec::kMulBlank;
    if (IsPlainCell(id) || mul) {
      uint16_t cell_row = 0, cell_column = 0;
      if (GetRecU16(&cursor, &cell_row, proc) != 0 || GetRecU16(&cursor, &cell_column, proc) != 0) {
        SkipRecRest(&cursor, proc);
        continue;
      }
      if (cell_row > row || cell_column > column) return false;
      if (!mul) {
        if (cell_row == row && cell_column == column) return GetRecU16(&cursor, xf, proc) == 0;
      } else if (cursor.length >= kMulHead + kMulTail) {
        const uint32_t entry = id == rec::kMulRk ? 6 : 2;
        const uint32_t entries = (cursor.length - kMulHead - kMulTail) / entry;
        const uint32_t offset = column - cell_column;
        if (cell_row == row && offset < entries) {
          SkipRecBytes(&cursor, offset * entry, proc);
          return GetRecU16(&cursor, xf, proc) == 0;
        }
      }
    }
    SkipRecRest(&cursor, proc);
  }
}

}  // namespace

int32_t GetCellDataFormat(const ChartCellRef* ref, XlProc* proc) {
  const XlData& d = proc->Data;
  if (d.BoundSheetOffset == 0 || !IsWorkbookVersion(proc->Work.BiffVersion)) return kNotFound;
  const uint32_t position = BoundSheetOfSection(ref->sheet, proc);
  if (position == kNoSheet || position >= kMaxSheets) return kNotFound;
  const Restore restore{MyTell(nullptr, proc), proc};
  uint32_t bof = 0;
  if (!FindSheetBof(static_cast<uint16_t>(position + 1), &bof, proc))
    return restore.Return(kNotFound);
  RecCursor index{};
  if (!FindIndex(bof, &index, proc)) return restore.Return(kNotFound);
  // Block k of the INDEX holds rows 32k to 32k + 31, counted from row 0.
  const uint32_t header = proc->Work.BiffVersion == kVersionBiff8 ? kIndexHeader8 : kIndexHeader5;
  const uint64_t at = header + uint64_t{ref->row / kRowsPerBlock} * 4;
  if (at + 4 > index.length) return restore.Return(kNotFound);
  SkipRecBytes(&index, static_cast<uint32_t>(at), proc);
  uint32_t dbcell = 0;
  if (GetRecU32(&index, &dbcell, proc) != 0 || !SeekRowStart(dbcell, ref->row, proc)) {
    return restore.Return(kNotFound);
  }
  uint16_t xf = 0;
  if (!FindCellXf(ref->row, ref->column, &xf, proc)) return restore.Return(kNotFound);
  return restore.Return(GetIfmtFromXF(xf, proc));
}

int32_t GetIfmtFromXF(uint32_t xf, XlProc* proc) {
  const uint32_t first = proc->Data.FirstXfRecordOffset;
  if (first == 0) return kNotFound;
  const Restore restore{MyTell(nullptr, proc), proc};
  SeekToOffset(first, proc);
  RecCursor cursor{};
  for (uint32_t n = 0;; ++n) {
    OpenRecord(&cursor, proc);
    if (cursor.id != rec::kXf) return restore.Return(kNotFound);
    if (n == xf) {
      uint16_t format = 0;
      SkipRecBytes(&cursor, 2, proc);
      return restore.Return(GetRecU16(&cursor, &format, proc) == 0 ? format : kNotFound);
    }
    SkipRecRest(&cursor, proc);
  }
}

}  // namespace xl
