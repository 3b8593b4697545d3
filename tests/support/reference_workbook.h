// Workbooks whose sheets are named by references: built-in print names,
// the BIFF8 SUPBOOK and EXTERNSHEET records, page-break records, and a
// whole workbook laid out from a list of sheets and run through the
// protocol driver into the view.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "filter/frame/entry_points.h"
#include "host/mem_file.h"
#include "host/protocol.h"
#include "host/trace_view.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_bytes.h"

namespace fixture {

inline constexpr uint16_t kIdName = 0x0018;
inline constexpr uint16_t kIdSupBook = 0x01AE;
inline constexpr uint16_t kIdExternSheet = 0x0017;
inline constexpr uint16_t kIdHPageBreaks = 0x001B;
inline constexpr uint16_t kIdVPageBreaks = 0x001A;
inline constexpr uint8_t kPrintArea = 6;
inline constexpr uint8_t kPrintTitles = 7;

// Formula tokens, BIFF8: a 3-D cell (0x3A) and area (0x3B) through XTI
// entry `xti`, a union, a memory function over `size` bytes.
inline Bytes Ref3d8(uint16_t xti, uint16_t row, uint16_t column) {
  return Cat({U8(0x3A), U16(xti), U16(row), U16(column)});
}
inline Bytes Area3d8(uint16_t xti, uint16_t first_row, uint16_t last_row, uint16_t first_column,
                     uint16_t last_column) {
  return Cat(
      {U8(0x3B), U16(xti), U16(first_row), U16(last_row), U16(first_column), U16(last_column)});
}
inline Bytes Union() { return U8(0x10); }
inline Bytes MemFunc(uint16_t size) { return Cat({U8(0x29), U16(size)}); }

// BIFF5 tokens: EXTERNSHEET index -1 (this workbook), sheets by position.
inline Bytes Ref3d5(uint16_t sheet, uint16_t row, uint8_t column) {
  return Cat({U8(0x3A), U16(0xFFFF), Fill(8), U16(sheet), U16(sheet), U16(row), U8(column)});
}
inline Bytes Area3d5(uint16_t first_sheet, uint16_t last_sheet, uint16_t first_row,
                     uint16_t last_row, uint8_t first_column, uint8_t last_column) {
  return Cat({U8(0x3B), U16(0xFFFF), Fill(8), U16(first_sheet), U16(last_sheet), U16(first_row),
              U16(last_row), U8(first_column), U8(last_column)});
}

// NAME of a built-in name (`code` 6 Print_Area, 7 Print_Titles) local to
// sheet `tab` (1-based), BIFF8: the name's option byte 0, or 1 with `wide`
// (a 16-bit code). `options` is the record's option word.
inline Record BuiltInName8(uint8_t code, uint16_t tab, const Bytes& formula, bool wide = false,
                           uint16_t options = 0x0020) {
  return rec(kIdName,
             Cat({U16(options), U8(0), U8(1), U16(static_cast<uint16_t>(formula.size())), U16(0),
                  U16(tab), Fill(4), U8(wide ? 1 : 0), wide ? U16(code) : U8(code), formula}));
}
inline Record BuiltInName5(uint8_t code, uint16_t tab, const Bytes& formula) {
  return rec(kIdName, Cat({U16(0x0020), U8(0), U8(1), U16(static_cast<uint16_t>(formula.size())),
                           U16(0), U16(tab), Fill(4), U8(code), formula}));
}
// A name that is not built-in: "Data", its formula.
inline Record UserName8(const Bytes& formula) {
  return rec(kIdName, Cat({U16(0), U8(0), U8(4), U16(static_cast<uint16_t>(formula.size())), U16(0),
                           U16(0), Fill(4), U8(0), Chars8("Data"), formula}));
}

// SUPBOOK of this workbook (`sheets` sheets), and one of another file.
inline Record OwnSupBook(uint16_t sheets) {
  return rec(kIdSupBook, Cat({U16(sheets), U16(0x0401)}));
}
inline Record FileSupBook() {
  return rec(kIdSupBook, Cat({U16(1), UniStr(u"\x01other.xls"), UniStr(u"Sheet1")}));
}
// EXTERNSHEET, BIFF8: per entry (SUPBOOK place, first sheet, last sheet).
struct Xti {
  uint16_t book;
  uint16_t first;
  uint16_t last;
};
inline Record ExternSheet8(const std::vector<Xti>& entries) {
  Bytes data = U16(static_cast<uint16_t>(entries.size()));
  for (const Xti& xti : entries) data = Cat({data, U16(xti.book), U16(xti.first), U16(xti.last)});
  return rec(kIdExternSheet, data);
}

// HORIZONTALPAGEBREAKS / VERTICALPAGEBREAKS, BIFF8: (index, first, last)
// per break; BIFF5: the index per break.
struct Break8 {
  uint16_t index, first, last;
};
inline Record PageBreaks8(uint16_t id, const std::vector<Break8>& breaks) {
  Bytes data = U16(static_cast<uint16_t>(breaks.size()));
  for (const Break8& b : breaks) data = Cat({data, U16(b.index), U16(b.first), U16(b.last)});
  return rec(id, data);
}
inline Record PageBreaks5(uint16_t id, const std::vector<uint16_t>& indexes) {
  Bytes data = U16(static_cast<uint16_t>(indexes.size()));
  for (uint16_t index : indexes) data = Cat({data, U16(index)});
  return rec(id, data);
}

struct SheetLayout {
  std::u16string name;
  Records body;  // between the sheet's BOF and EOF
  SheetType type = SheetType::kWorksheet;
  Visibility visibility = Visibility::kVisible;
  std::optional<BofType> bof = {};  // the substream's own BOF, when not the type's
};

// The records of a chart sheet the walker takes as a chart.
inline Records ChartSheetBody() { return {rec(0x1001, U16(0)), rec(0x1002, Fill(16))}; }

inline BofType BofOf(SheetType type) {
  switch (type) {
    case SheetType::kChart:
      return BofType::kChart;
    case SheetType::kMacro:
      return BofType::kMacro;
    case SheetType::kModule:
      return BofType::kModule;
    case SheetType::kWorksheet:
      break;
  }
  return BofType::kWorksheet;
}

// The workbook stream: globals (BOF, the BOUNDSHEETs, `globals`, EOF), then
// the sheets in order.
inline Bytes ReferenceWorkbook(Biff version, const std::vector<SheetLayout>& sheets,
                               const Records& globals) {
  Records records = {Bof(version, BofType::kGlobals)};
  for (const SheetLayout& sheet : sheets) {
    records.push_back(BoundSheet(version, sheet.name, sheet.visibility, sheet.type));
  }
  records.insert(records.end(), globals.begin(), globals.end());
  records.push_back(Eof());
  for (const SheetLayout& sheet : sheets) {
    const Records one = Substream(version, sheet.bof.value_or(BofOf(sheet.type)), sheet.body);
    records.insert(records.end(), one.begin(), one.end());
  }
  return Stream(records);
}

// The view of a whole run of `bytes` (file type `file_id`).
inline std::vector<host::ViewSection> RunView(const Bytes& bytes, uint16_t file_id,
                                              int32_t* open_code = nullptr) {
  host::MemFile mem;
  host::MemFileInit(&mem, bytes);
  std::vector<std::string> errors;
  host::EntryTable table;
  if (!host::ProtocolGetTable(&VwGetRtns, 29, &table, &errors)) return {};
  host::ProtocolOptions options;
  options.file_id = file_id;
  auto result = std::make_unique<host::ProtocolResult>();
  host::ProtocolRun(table, &mem.file, options, host::Script{}, result.get());
  if (open_code != nullptr) *open_code = result->open_code;
  return host::ViewBuild(result->recorder, result->info.charset, 0);
}

}  // namespace fixture
