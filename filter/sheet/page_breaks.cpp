#include "filter/sheet/page_breaks.h"

#include <algorithm>

#include "core/common/host_records.h"
#include "filter/chart/references/formula_cursor.h"
#include "filter/chart/references/sheet_numbering.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

// A BIFF5 break spans the whole sheet: all columns of a horizontal break,
// all rows of a vertical one.
constexpr uint32_t kLastColumn5 = 255;
constexpr uint32_t kLastRow5 = 65535;

// Whole columns and whole rows of an area: the last row 65535 (BIFF5: the
// 14-bit 16383) and the last column 255 become 0xFFFFFFFF.
constexpr uint32_t kWhole = 0xFFFFFFFF;
constexpr uint16_t kWholeColumnsRow8 = 65535;
constexpr uint16_t kWholeColumnsRow5 = 0x3FFF;
constexpr uint16_t kWholeRowsColumn = 255;

// NAME: the option bit of a built-in name, and the built-in codes sent.
constexpr uint16_t kNameBuiltIn = 0x0020;
constexpr uint8_t kBuiltInPrintArea = 6;
constexpr uint8_t kBuiltInPrintTitles = 7;
constexpr uint8_t kNameWideCharacters = 0x01;  // BIFF8 name string option byte

// One built-in name's range walk.
struct RangeWalk {
  uint32_t kind;          // kPrintRangeArea or kPrintRangeTitles
  uint32_t sheet;         // BOUNDSHEET position of the section's sheet
  bool any_area = false;  // a print-area area was sent
  uint32_t last_row = 0;  // the largest last row of those
};

void SendRange(RangeWalk* walk, uint32_t first_column, uint32_t first_row, uint32_t last_column,
               uint32_t last_row, bool area, XlProc* proc) {
  const uint32_t section = proc->Data.SectionIndex;
  PrintRangeInfo info{};
  info.tag = kPrintRangeTag;
  info.first = PrintRangeCell{section, first_column, first_row, {0, 0}};
  info.last = PrintRangeCell{section, last_column, last_row, {0, 0}};
  SoPrintRange(&info, walk->kind, 0, proc);
  // The largest last row, not the last one sent: the section start cuts
  // a long sheet to it and must keep every row of the print area.
  if (area && walk->kind == kPrintRangeArea) {
    walk->last_row = walk->any_area ? std::max(walk->last_row, last_row) : last_row;
    walk->any_area = true;
  }
}

// BIFF8 tokens: the sheet through the XTI entry; rows and columns as the
// file holds them.
bool Xl97Range(uint8_t token, FormulaCursor* f, RangeWalk* walk, XlProc* proc) {
  if (token == kTokenRef3d) {
    if (!TakeFormulaBytes(f, kRef3dSize8)) return false;
    const uint32_t sheet = BoundSheetOfXti(FormulaU16(f, proc), proc);
    const uint16_t row = FormulaU16(f, proc);
    const uint16_t column = FormulaU16(f, proc);
    if (sheet == walk->sheet) SendRange(walk, column, row, column, row, false, proc);
    return true;
  }
  if (!TakeFormulaBytes(f, kArea3dSize8)) return false;
  const uint32_t sheet = BoundSheetOfXti(FormulaU16(f, proc), proc);
  const uint16_t first_row = FormulaU16(f, proc);
  const uint16_t last_row = FormulaU16(f, proc);
  const uint16_t first_column = FormulaU16(f, proc);
  const uint16_t last_column = FormulaU16(f, proc);
  if (sheet != walk->sheet) return true;
  SendRange(walk, first_column, first_row, last_column == kWholeRowsColumn ? kWhole : last_column,
            last_row == kWholeColumnsRow8 ? kWhole : last_row, true, proc);
  return true;
}

// BIFF5 tokens: a negative EXTERNSHEET index names this workbook, whose
// sheets the sheet fields give (a cell on the last sheet, an area on every
// sheet from first to last); row words lose their flag bits.
bool Xl5Range(uint8_t token, FormulaCursor* f, RangeWalk* walk, XlProc* proc) {
  const bool area = token == kTokenArea3d;
  if (!TakeFormulaBytes(f, area ? kArea3dSize5 : kRef3dSize5)) return false;
  const auto extern_index = static_cast<int16_t>(FormulaU16(f, proc));
  SkipFormulaBytes(f, 8, proc);
  const uint16_t first_sheet = FormulaU16(f, proc);
  const uint16_t last_sheet = FormulaU16(f, proc);
  const uint16_t first_row = FormulaU16(f, proc) & kRefIndexMask;
  const uint16_t last_row = area ? FormulaU16(f, proc) & kRefIndexMask : first_row;
  const uint8_t first_column = FormulaU8(f, proc);
  const uint8_t last_column = area ? FormulaU8(f, proc) : first_column;
  const bool on_sheet =
      area ? first_sheet <= walk->sheet && walk->sheet <= last_sheet : last_sheet == walk->sheet;
  if (extern_index >= 0 || !on_sheet) return true;
  if (!area) {
    SendRange(walk, first_column, first_row, first_column, first_row, false, proc);
    return true;
  }
  SendRange(walk, first_column, first_row, last_column == kWholeRowsColumn ? kWhole : last_column,
            last_row == kWholeColumnsRow5 ? kWhole : last_row, true, proc);
  return true;
}

void WalkRanges(FormulaCursor* f, RangeWalk* walk, XlProc* proc) {
  const bool biff8 = proc->Work.BiffVersion == kVersionBiff8;
  uint8_t token = 0;
  while (NextFormulaToken(f, &token, proc)) {
    if (token == kTokenUnion) continue;
    if (token == kTokenMemFunc) {
      if (!TakeFormulaBytes(f, 2)) return;
      SkipFormulaBytes(f, 2, proc);
      continue;
    }
    // Any other token ends the walk; the ranges sent stay sent.
    if (token != kTokenRef3d && token != kTokenArea3d) return;
    if (!(biff8 ? Xl97Range(token, f, walk, proc) : Xl5Range(token, f, walk, proc))) return;
  }
}

// NAME, BIFF8 (BIFF5), offsets in the record's data:
//   0  u16 options (0x0020 built-in)     8  u16 sheet index (1-based, 0: global)
//   2  u8  keyboard shortcut            10  u8 x 4 menu, description, help
//   3  u8  name length in characters           and status text lengths
//   4  u16 formula size                 14  BIFF8 only: the name's option
//   6  u16 reserved                         byte (bit 0: 16-bit characters)
//   then, at 15 (BIFF5: 14), the name (a built-in name: its code, one
//   character), then the formula. A record too short for its fields is
//   passed over.
void DoPrintName(RecCursor* cursor, uint32_t sheet, RangeWalk* area, XlProc* proc) {
  uint16_t options = 0, formula_size = 0;
  uint8_t shortcut = 0, name_length = 0;
  if (GetRecU16(cursor, &options, proc) != 0 || (options & kNameBuiltIn) == 0) return;
  if (GetRecU8(cursor, &shortcut, proc) != 0 || GetRecU8(cursor, &name_length, proc) != 0 ||
      GetRecU16(cursor, &formula_size, proc) != 0) {
    return;
  }
  SkipRecBytes(cursor, 8, proc);  // reserved, sheet index, the four text lengths
  uint8_t name_options = 0;
  const bool biff8 = proc->Work.BiffVersion == kVersionBiff8;
  if (biff8 && GetRecU8(cursor, &name_options, proc) != 0) return;
  const bool wide = biff8 && (name_options & kNameWideCharacters) != 0;
  uint16_t code = 0;
  if (wide) {
    if (GetRecU16(cursor, &code, proc) != 0) return;
  } else {
    uint8_t narrow = 0;
    if (GetRecU8(cursor, &narrow, proc) != 0) return;
    code = narrow;
  }
  if ((code != kBuiltInPrintArea && code != kBuiltInPrintTitles) || formula_size == 0) return;
  // A built-in name is one character; any more of them stand before the formula.
  if (name_length > 1) SkipRecBytes(cursor, (name_length - 1u) * (wide ? 2u : 1u), proc);
  RangeWalk titles{kPrintRangeTitles, sheet};
  RangeWalk* walk = code == kBuiltInPrintArea ? area : &titles;
  FormulaCursor f = OpenFormula(cursor, formula_size);
  WalkRanges(&f, walk, proc);
}

}  // namespace

void PutPageBreaks(uint32_t offset, XlProc* proc, uint32_t kind) {
  if (offset < 4) return;
  // The record's length stands just before its data.
  SeekToOffset(offset - 2, proc);
  const uint16_t length = GetInt(nullptr, proc);
  RecCursor cursor{0, length, length, offset - 4};
  uint16_t count = 0;
  if (GetRecU16(&cursor, &count, proc) != 0) return;
  const bool biff8 = proc->Work.BiffVersion == kVersionBiff8;
  // Breaks beyond the record's end are not read: the cursor ends the loop.
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t index = 0, first = 0, last = 0;
    if (GetRecU16(&cursor, &index, proc) != 0) return;
    if (biff8) {
      if (GetRecU16(&cursor, &first, proc) != 0 || GetRecU16(&cursor, &last, proc) != 0) return;
    }
    PageBreakInfo info{sizeof(PageBreakInfo), kind, uint32_t{index} - 1, first, last};
    if (!biff8) {
      info.first = 0;
      info.last = kind == kPageBreakHorizontal ? kLastColumn5 : kLastRow5;
    }
    SoPageBreak(&info, proc);
  }
}

void PutPrintArea(XlProc* proc) {
  XlData& d = proc->Data;
  if (d.NameRecordsOffset == 0 || d.CurrentBoundSheet == 0) return;
  const uint32_t back = MyTell(nullptr, proc);
  // The section's sheet by its BOUNDSHEET position: references name sheets so.
  RangeWalk area{kPrintRangeArea, uint32_t{d.CurrentBoundSheet} - 1};
  SeekToOffset(d.NameRecordsOffset, proc);
  RecCursor cursor{};
  for (;;) {
    OpenRecord(&cursor, proc);
    if (cursor.id != rec::kName2 && cursor.id != rec::kName3) break;
    DoPrintName(&cursor, area.sheet, &area, proc);
    SkipRecRest(&cursor, proc);  // each NAME is left by its own length
  }
  if (area.any_area) d.PrintAreaLastRow = area.last_row;
  SeekToOffset(back, proc);
}

}  // namespace xl
