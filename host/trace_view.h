// The view of what a host received: sections and their cells, rebuilt from
// the recorded calls as the routine index describes them.
//
//   SoSetSectionAttr(1, 1, 0)         the section is a hidden worksheet
//   SoSetSectionAttr(8, v, 0)         the section is a chart
//   SoRegisterString + SoSectionName  the section's name
//   SoSetCharset(c)                   the character set of the text that follows
//   SoBeginEmptyCell(n, ...)          n empty cells (not listed, but counted)
//   SoEmitPaddingCell                 one empty cell
//   SoBeginTextCell + SoEmitChar ...  a text cell, up to SoEmitControl(13)
//   SoBeginValueCell + SoCellValue    a value cell (SoValueCode 0x10107/0x10108
//                                     make it a boolean); modifier 329 divides
//                                     the stored number by 100; a value cell
//                                     without a value stays kind "value"
//   SoSetAttribute(145, ...)          ends the row
//   SoColumnWidth(width, label, flags) one column, when between SoOpenColumns
//                                     and SoCloseColumns (flags & 4: hidden)
//
// No routine carries a row or column number: the grid starts at row 0 and
// each row at the first wanted column, and every cell moves one column on.
// The XF index is the cell style word's low 24 bits when the flags say a
// style is given (bit 0) and it is tagged 0x02000000.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/recording_host.h"

namespace host {

enum class CellKind : uint8_t { kText, kNumber, kInteger, kBoolean, kError, kValue };

inline constexpr uint32_t kNoXf = 0xFFFFFFFF;

struct ViewCell {
  uint32_t row = 0;
  uint32_t column = 0;
  CellKind kind = CellKind::kValue;
  double number = 0;  // kNumber
  int64_t integer = 0;  // kInteger, kBoolean (0 or 1), kError (the error code)
  std::string text;   // kText, UTF-8
  uint32_t xf = kNoXf;
};

struct ViewColumn {
  uint32_t width = 0;  // twips, as sent
  bool hidden = false;
};

struct ViewSection {
  std::string label;  // the trace part's label
  std::string name;   // UTF-8; empty when the filter sent none
  bool chart = false;
  bool hidden = false;
  uint32_t rows = 0;         // rows ended with SoSetAttribute(145, ...)
  uint32_t empty_cells = 0;  // empty and padding cells, not listed
  std::vector<ViewCell> cells;
  std::vector<ViewColumn> columns;  // in the order sent, column 0 first
};

// One section per trace part after the first (the open). Text is read in
// `charset` (the character set the open reported) until SoSetCharset names
// another; each row starts at column `first_column`.
std::vector<ViewSection> ViewBuild(const Recorder& rec, uint32_t charset, uint16_t first_column);

// "A", ..., "Z", "AA", ... for column 0, 1, ...
std::string ViewColumnName(uint32_t column);

// A readable view: each section's name and kind, then its cells row by row.
std::string ViewText(const std::vector<ViewSection>& sections);

// A machine-readable view: a JSON array of sections
// [{"label","kind","name","hidden","rows","empty_cells","cells":[{"row","column","kind",
// "value" or "text","xf"}],"columns":[{"width","hidden"}]}]; rows and columns count from 0, xf
// is null when no style was given. A number is written so that it reads back
// as the same double and always as a floating-point one (3.0, never 3); a
// value cell without a value has "value":null.
std::string ViewJson(const std::vector<ViewSection>& sections);

// `text` as a JSON string, quotes included.
std::string ViewJsonQuote(const std::string& text);

}  // namespace host
