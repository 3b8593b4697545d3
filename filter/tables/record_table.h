// The record ids the filter knows, with their names, the file versions each
// appears in and the payload length the filter's handler needs of it there.
//
// One row per id and set of versions; an id whose needed length differs by
// version (INDEX) has one row per length. `min_length` is what the filter's
// handler needs before it reads the record (ROW, INDEX, HLINK), and the
// handler takes it from here through NeededLength; 0 where it checks none and
// reads field by field through the record cursor, which stops at the
// record's end. The rows are sorted by id, then by their
// lowest version, and an id's rows never share a version (static_asserts
// below).
//
// Versions are bits, so a BOF tells the version once and every lookup takes
// it: kBiff2 ... kBiff8 (BIFF7 files write BIFF5 records, and read as kBiff5).
// They are not the filter's BiffVersion values (biff_versions.h, kVersion...).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "filter/tables/record_ids.h"

namespace xl::rec {

inline constexpr uint8_t kBiff2 = 0x01;
inline constexpr uint8_t kBiff3 = 0x02;
inline constexpr uint8_t kBiff4 = 0x04;
inline constexpr uint8_t kBiff5 = 0x08;
inline constexpr uint8_t kBiff8 = 0x10;
inline constexpr uint8_t kBiff3To8 = kBiff3 | kBiff4 | kBiff5 | kBiff8;
inline constexpr uint8_t kBiff5To8 = kBiff5 | kBiff8;
inline constexpr uint8_t kBiffAll = kBiff2 | kBiff3To8;

struct RecordInfo {
  uint16_t id;
  std::string_view name;
  uint8_t versions;     // kBiff2 | ... | kBiff8
  uint16_t min_length;  // payload bytes the handler needs; 0: none checked
};

// Minimum lengths, as the handlers check them:
//   ROW (BIFF2) 13: row, first and last column, height, reserved, attribute flag
//   ROW 16: row, first and last column, height, reserved, flags, XF
//   INDEX 8 (BIFF2), 12 (BIFF3-5), 16 (BIFF8): the header before the block positions
//   HLINK 8: the cell range ahead of the link data
inline constexpr std::array<RecordInfo, 90> kRecordTable = {{
    {kDimensions2, "DIMENSIONS", kBiff2, 0},
    {kBlank2, "BLANK", kBiff2, 0},
    {kInteger2, "INTEGER", kBiff2, 0},
    {kNumber2, "NUMBER", kBiff2, 0},
    {kLabel2, "LABEL", kBiff2, 0},
    {kBoolErr2, "BOOLERR", kBiff2, 0},
    {kFormula2, "FORMULA", kBiff2 | kBiff5To8, 0},
    {kString2, "STRING", kBiff2, 0},
    {kRow2, "ROW", kBiff2, 13},
    {kBof2, "BOF", kBiff2, 0},
    {kEof, "EOF", kBiffAll, 0},
    {kIndex2, "INDEX", kBiff2, 8},
    {kRefMode, "REFMODE", kBiffAll, 0},
    {kHeader, "HEADER", kBiffAll, 0},
    {kFooter, "FOOTER", kBiffAll, 0},
    {kExternCount, "EXTERNCOUNT", kBiff2 | kBiff3 | kBiff4 | kBiff5, 0},
    {kExternSheet, "EXTERNSHEET", kBiffAll, 0},
    {kName2, "NAME", kBiff2 | kBiff5To8, 0},
    {kVPageBreaks, "VERTICALPAGEBREAKS", kBiffAll, 0},
    {kHPageBreaks, "HORIZONTALPAGEBREAKS", kBiffAll, 0},
    {kFormat2, "FORMAT", kBiff2 | kBiff3, 0},
    {kDateMode, "DATEMODE", kBiffAll, 0},
    {kColWidth, "COLWIDTH", kBiff2, 0},
    {kDefaultRowHeight2, "DEFAULTROWHEIGHT", kBiff2, 0},
    {kLeftMargin, "LEFTMARGIN", kBiffAll, 0},
    {kRightMargin, "RIGHTMARGIN", kBiffAll, 0},
    {kTopMargin, "TOPMARGIN", kBiffAll, 0},
    {kBottomMargin, "BOTTOMMARGIN", kBiffAll, 0},
    {kPrintHeaders, "PRINTHEADERS", kBiffAll, 0},
    {kPrintGridlines, "PRINTGRIDLINES", kBiffAll, 0},
    {kFilePass, "FILEPASS", kBiffAll, 0},
    {kFont, "FONT", kBiff2 | kBiff5To8, 0},
    {kContinue, "CONTINUE", kBiffAll, 0},
    {kWindow1, "WINDOW1", kBiffAll, 0},
    {kCodePage, "CODEPAGE", kBiffAll, 0},
    {kXf2, "XF", kBiff2, 0},
    {kIxfe, "IXFE", kBiff2, 0},
    {kDefColWidth, "DEFCOLWIDTH", kBiffAll, 0},
    {kObj, "OBJ", kBiff3To8, 0},
    {kColInfo, "COLINFO", kBiff3To8, 0},
    {kImData, "IMDATA", kBiffAll, 0},
    {kWsBool, "WSBOOL", kBiff3To8, 0},
    {kBoundSheet, "BOUNDSHEET", kBiff5To8, 0},
    {kCountry, "COUNTRY", kBiff3To8, 0},
    {kPalette, "PALETTE", kBiff3To8, 0},
    {kStandardWidth, "STANDARDWIDTH", kBiffAll, 0},
    {kSetup, "SETUP", kBiff4 | kBiff5To8, 0},
    {kShrFmla5, "SHRFMLA", kBiff5, 0},
    {kMulRk, "MULRK", kBiff5To8, 0},
    {kMulBlank, "MULBLANK", kBiff5To8, 0},
    {kRString, "RSTRING", kBiff5To8, 0},
    {kDbCell, "DBCELL", kBiff5To8, 0},
    {kOleSize, "OLESIZE", kBiff5To8, 0},
    {kXf, "XF", kBiff5To8, 0},
    {kMergedCells, "MERGEDCELLS", kBiff8, 0},
    {kMsoDrawingGroup, "MSODRAWINGGROUP", kBiff8, 0},
    {kMsoDrawing, "MSODRAWING", kBiff8, 0},
    {kSst, "SST", kBiff8, 0},
    {kLabelSst, "LABELSST", kBiff8, 0},
    {kSupBook, "SUPBOOK", kBiff8, 0},
    {kHlink, "HLINK", kBiff8, 8},
    {kDimensions, "DIMENSIONS", kBiff3To8, 0},
    {kBlank, "BLANK", kBiff3To8, 0},
    {kNumber, "NUMBER", kBiff3To8, 0},
    {kLabel, "LABEL", kBiff3To8, 0},
    {kBoolErr, "BOOLERR", kBiff3To8, 0},
    {kFormula3, "FORMULA", kBiff3, 0},
    {kString, "STRING", kBiff3To8, 0},
    {kRow, "ROW", kBiff3To8, 16},
    {kBof3, "BOF", kBiff3, 0},
    {kIndex, "INDEX", kBiff3 | kBiff4 | kBiff5, 12},
    {kIndex, "INDEX", kBiff8, 16},
    {kName3, "NAME", kBiff3 | kBiff4, 0},
    {kArray, "ARRAY", kBiff3To8, 0},
    {kDefaultRowHeight, "DEFAULTROWHEIGHT", kBiff3To8, 0},
    {kFont3, "FONT", kBiff3 | kBiff4, 0},
    {kTable, "TABLE", kBiff3To8, 0},
    {kXf3, "XF", kBiff3, 0},
    {kRk, "RK", kBiff3To8, 0},
    {kStyle, "STYLE", kBiff3To8, 0},
    {kFormula, "FORMULA", kBiff4 | kBiff5To8, 0},
    {kBof4, "BOF", kBiff4, 0},
    {kFormat, "FORMAT", kBiff4 | kBiff5To8, 0},
    {kXf4, "XF", kBiff4, 0},
    {kShrFmla, "SHRFMLA", kBiff5To8, 0},
    {kBof, "BOF", kBiff5To8, 0},
    {kUnits, "UNITS", kBiffAll, 0},
    {kChart, "CHART", kBiffAll, 0},
    {kSeriesList, "SERIESLIST", kBiffAll, 0},
    {kBegin, "BEGIN", kBiffAll, 0},
}};

// The row of `id` in files of `version` (one kBiff bit), or null for an id
// the filter does not know there.
constexpr const RecordInfo* FindRecord(uint16_t id, uint8_t version) {
  for (const RecordInfo& info : kRecordTable)
    if (info.id == id && (info.versions & version) != 0) return &info;
  return nullptr;
}

// The `min_length` of the row of `id` in files of `version`, at compile time:
// an id the table does not know there does not compile.
consteval uint16_t NeededLength(uint16_t id, uint8_t version) {
  return FindRecord(id, version)->min_length;
}

namespace detail {
constexpr bool RecordTableSorted() {
  for (std::size_t i = 1; i < kRecordTable.size(); ++i) {
    const RecordInfo& a = kRecordTable[i - 1];
    const RecordInfo& b = kRecordTable[i];
    if (a.id > b.id) return false;
    if (a.id == b.id && (a.versions & b.versions) != 0) return false;
  }
  return true;
}
constexpr bool RecordTableFilled() {
  for (const RecordInfo& info : kRecordTable)
    if (info.name.empty() || info.versions == 0 || (info.versions & ~kBiffAll) != 0) return false;
  return true;
}
}  // namespace detail

static_assert(detail::RecordTableSorted(),
              "record rows sorted by id; an id's rows share no version");
static_assert(detail::RecordTableFilled(), "every record row names its record and its versions");

}  // namespace xl::rec
