#include "filter/chart/references/link_formula.h"

#include <algorithm>
#include <cstdlib>

#include "filter/chart/references/formula_cursor.h"
#include "filter/chart/references/sheet_numbering.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/biff_versions.h"

namespace xl {
namespace {

// Room for `more` entries behind the list's count; false when the block
// cannot grow (the list is then as it was).
bool Reserve(ChartRefList* list, uint32_t more) {
  const uint64_t needed = uint64_t{list->count} + more;
  if (needed <= list->capacity) return true;
  const uint64_t capacity =
      std::max<uint64_t>(needed, uint64_t{list->capacity} + kChartRefListInitial);
  if (capacity > 0xFFFFFFFFull / sizeof(ChartCellRef)) return false;
  void* block = std::realloc(list->refs, static_cast<std::size_t>(capacity) * sizeof(ChartCellRef));
  if (block == nullptr) return false;
  list->refs = static_cast<ChartCellRef*>(block);
  list->capacity = static_cast<uint32_t>(capacity);
  return true;
}

// The walk's state: what one formula added so far, and how it ended.
struct Walk {
  ChartRefList* list;
  ChartRefRange* range;
  uint32_t added = 0;
  uint16_t result = kRefsNone;
  bool failed = false;  // a growth failed: the walk ends
};

// Appends the cells of the area on section `section`, row by row and
// within a row column by column, up to the formula's cap. False when the
// list could not grow.
bool AddArea(Walk* walk, uint32_t section, uint32_t first_column, uint32_t last_column,
             uint32_t first_row, uint32_t last_row) {
  if (first_column > last_column || first_row > last_row) return true;
  const ChartRefRange one{section, first_column, first_row, section, last_column, last_row};
  const uint64_t cells = std::min<uint64_t>(RangeSize(one), kMaxRefsPerFormula - walk->added);
  if (cells == 0) return true;
  if (!Reserve(walk->list, static_cast<uint32_t>(cells))) return false;
  uint64_t left = cells;
  for (uint32_t row = first_row; left > 0; ++row) {
    for (uint32_t column = first_column; column <= last_column && left > 0; ++column, --left) {
      walk->list->refs[walk->list->count++] = ChartCellRef{section, column, row};
    }
  }
  walk->added += static_cast<uint32_t>(cells);
  return true;
}

void AddCell(Walk* walk, uint32_t section, uint32_t column, uint32_t row) {
  if (!AddArea(walk, section, column, column, row, row)) walk->failed = true;
  walk->result = kRefsMixed;
}

void NoteArea(Walk* walk, const ChartRefRange& range) {
  *walk->range = range;
  walk->result = walk->result == kRefsNone ? kRefsOneArea : kRefsMixed;
}

// The section of a sheet a BIFF5 cell token names (its EXTERNSHEET index is
// negative for this workbook, else the token points into another file); a
// chart file has no sheet directory and keeps the sheet word.
uint32_t Xl5Section(int16_t extern_index, uint16_t sheet, const XlProc* proc) {
  if (extern_index >= 0) return kNoSheet;
  if (!IsWorkbookVersion(proc->Work.BiffVersion)) return sheet;
  return SectionOfBoundSheet(sheet, proc);
}

// False when the token ends the walk.
bool Xl97Token(uint8_t token, FormulaCursor* f, Walk* walk, XlProc* proc) {
  if (token == kTokenRef3d) {
    if (!TakeFormulaBytes(f, kRef3dSize8)) return false;
    const uint16_t xti = FormulaU16(f, proc);
    const uint16_t row = FormulaU16(f, proc);
    const uint16_t column = FormulaU16(f, proc) & kRefIndexMask;
    const uint32_t section = SectionOfBoundSheet(BoundSheetOfXti(xti, proc), proc);
    if (section != kNoSheet) AddCell(walk, section, column, row);
    return true;
  }
  // kTokenArea3d
  if (!TakeFormulaBytes(f, kArea3dSize8)) return false;
  const uint16_t xti = FormulaU16(f, proc);
  const uint32_t position = BoundSheetOfXti(xti, proc);
  // A sheet of this workbook beyond its directory (a deleted one among
  // them) ends the walk; an area in another workbook is passed over.
  if (position == kNoSheet || position >= proc->Data.BoundSheetCount) {
    if (XtiNamesOwnBook(xti, proc)) return false;
    SkipFormulaBytes(f, kArea3dSize8 - 2, proc);
    return true;
  }
  const uint16_t first_row = FormulaU16(f, proc);
  const uint16_t last_row = FormulaU16(f, proc);
  const uint16_t first_column = FormulaU16(f, proc) & kRefIndexMask;
  const uint16_t last_column = FormulaU16(f, proc) & kRefIndexMask;
  const uint32_t section = SectionOfBoundSheet(position, proc);
  if (section == kNoSheet) return true;
  if (!AddArea(walk, section, first_column, last_column, first_row, last_row)) {
    walk->failed = true;
  }
  NoteArea(walk, {section, first_column, first_row, section, last_column, last_row});
  return true;
}

bool Xl5Token(uint8_t token, FormulaCursor* f, Walk* walk, XlProc* proc) {
  if (token == kTokenRef3d) {
    if (!TakeFormulaBytes(f, kRef3dSize5)) return false;
    const auto extern_index = static_cast<int16_t>(FormulaU16(f, proc));
    SkipFormulaBytes(f, 10, proc);  // 8 reserved bytes, first sheet
    const uint16_t sheet = FormulaU16(f, proc);
    const uint16_t row = FormulaU16(f, proc) & kRefIndexMask;
    const uint8_t column = FormulaU8(f, proc);
    const uint32_t section = Xl5Section(extern_index, sheet, proc);
    if (section != kNoSheet) AddCell(walk, section, column, row);
    return true;
  }
  if (!TakeFormulaBytes(f, kArea3dSize5)) return false;
  const auto extern_index = static_cast<int16_t>(FormulaU16(f, proc));
  if (extern_index >= 0) {
    SkipFormulaBytes(f, 18, proc);
    return true;
  }
  SkipFormulaBytes(f, 8, proc);
  const uint16_t first_sheet = FormulaU16(f, proc);
  const uint16_t last_sheet = FormulaU16(f, proc);
  const uint16_t first_row = FormulaU16(f, proc) & kRefIndexMask;
  const uint16_t last_row = FormulaU16(f, proc) & kRefIndexMask;
  const uint8_t first_column = FormulaU8(f, proc);
  const uint8_t last_column = FormulaU8(f, proc);
  uint32_t first_section = kNoSheet, last_section = kNoSheet;
  if (!IsWorkbookVersion(proc->Work.BiffVersion)) {
    // A chart file has no sheet directory: the sheet words go out as they are.
    first_section = first_sheet;
    last_section = last_sheet;
    for (uint32_t sheet = first_sheet; sheet <= last_sheet && !walk->failed; ++sheet) {
      walk->failed = !AddArea(walk, sheet, first_column, last_column, first_row, last_row);
    }
  } else {
    SectionWalk sheets = StartSectionWalk(first_sheet, last_sheet, proc);
    uint32_t section = 0, position = 0;
    while (!walk->failed && NextSectionInWalk(&sheets, &section, &position, proc)) {
      if (first_section == kNoSheet) first_section = section;
      last_section = section;
      walk->failed = !AddArea(walk, section, first_column, last_column, first_row, last_row);
    }
  }
  if (first_section != kNoSheet) {
    NoteArea(walk, {first_section, first_column, first_row, last_section, last_column, last_row});
  }
  return true;
}

}  // namespace

bool AppendRefArea(const ChartRefRange& range, ChartRefList* list) {
  ChartRefRange last{};
  Walk walk{list, &last};
  return AddArea(&walk, range.first_sheet, range.first_column, range.last_column, range.first_row,
                 range.last_row);
}

bool NewChartRefList(ChartRefList* list) {
  list->count = 0;
  list->refs = static_cast<ChartCellRef*>(std::malloc(kChartRefListInitial * sizeof(ChartCellRef)));
  list->capacity = list->refs != nullptr ? kChartRefListInitial : 0;
  return list->refs != nullptr;
}

void FreeChartRefList(ChartRefList* list) {
  std::free(list->refs);
  *list = ChartRefList{nullptr, 0, 0};
}

uint64_t RangeSize(const ChartRefRange& range) {
  const auto span = [](uint32_t first, uint32_t last) -> uint64_t {
    return last >= first ? uint64_t{last} - first + 1 : 0;
  };
  // Each span is at most 2^32: the product of three can pass 64 bits, and
  // then stands at the largest value.
  uint64_t size = span(range.first_sheet, range.last_sheet);
  for (const uint64_t factor :
       {span(range.first_column, range.last_column), span(range.first_row, range.last_row)}) {
    if (__builtin_mul_overflow(size, factor, &size)) return UINT64_MAX;
  }
  return size;
}

uint16_t ParseThing(RecCursor* cursor, ChartRefRange* range, ChartRefList* list, XlProc* proc) {
  uint16_t cce = 0;
  if (GetRecU16(cursor, &cce, proc) != 0) cce = 0;
  FormulaCursor f = OpenFormula(cursor, cce);
  Walk walk{list, range};
  const bool biff8 = proc->Work.BiffVersion == kVersionBiff8;
  uint8_t token = 0;
  while (!walk.failed && NextFormulaToken(&f, &token, proc)) {
    if (token == kTokenRefErr3d || token == kTokenAreaErr3d) break;
    if (token == kTokenMemFunc) {
      if (!TakeFormulaBytes(&f, 2)) break;
      SkipFormulaBytes(&f, 2, proc);
      continue;
    }
    if (token != kTokenRef3d && token != kTokenArea3d) continue;  // a union (0x10) and the rest
    if (!(biff8 ? Xl97Token(token, &f, &walk, proc) : Xl5Token(token, &f, &walk, proc))) break;
  }
  SkipRecRest(cursor, proc);
  return walk.result;
}

}  // namespace xl
