// Tests of the workbook stream as the host tools find it (a plain file,
// behind a 128-byte header, in a compound file) and of the first column a
// view numbers rows from: the host's, or the OLESIZE column that widens the
// filter's window, checked against what the filter sends.
#include "host/workbook_stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "filter/frame/entry_points.h"
#include "host/file_type.h"
#include "host/mem_file.h"
#include "host/protocol.h"
#include "host/trace_view.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_formats.h"
#include "tests/support/cfb_writer.h"

namespace {

using fixture::Biff;
using fixture::BofType;
using fixture::Bytes;

fixture::Records Workbook(const fixture::Records& globals) {
  fixture::Records cells = {fixture::Dimensions(Biff::k8, 0, 2, 0, 7)};
  for (uint16_t row = 0; row < 2; ++row)
    for (uint16_t column = 0; column < 7; ++column)
      cells.push_back(fixture::Number(row, column, 15, 10.0 * row + column));
  return fixture::Workbook8({cells}, globals);
}

TEST(WorkbookStream, FoundWhereTheViewerFindsIt) {
  const Bytes stream = fixture::Stream(Workbook({}));
  struct Case {
    const char* what;
    Bytes file;
  };
  const std::vector<Case> cases = {
      {"plain", stream},
      {"behind a 128-byte header", fixture::BehindHeader(stream, 0x55)},
      {"Workbook stream", fixture::InCompoundFile(stream)},
      {"BOOK stream", fixture::InCompoundFile(stream, u"BOOK")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::MemFile mem;
    host::MemFileInit(&mem, c.file);
    std::vector<uint8_t> found;
    std::string how;
    ASSERT_TRUE(host::WorkbookStreamRead(&mem.file, &found, &how)) << how;
    EXPECT_EQ(found, stream);
    EXPECT_EQ(mem.position, 0u);
  }
  const Bytes no_workbook = fixture::WriteCompoundFile({fixture::CfbStream{u"Other", stream}});
  host::MemFile mem;
  host::MemFileInit(&mem, no_workbook);
  std::vector<uint8_t> found;
  std::string how;
  EXPECT_FALSE(host::WorkbookStreamRead(&mem.file, &found, &how));
  EXPECT_EQ(how, "compound file without a workbook stream");
}

// A plain BIFF4 worksheet: `records` between its BOF and its cells.
Bytes Biff4Sheet(const fixture::Records& records) {
  fixture::Records body = records;
  body.push_back(fixture::Number(0, 0, 15, 1.0));
  return fixture::Stream(fixture::Substream(Biff::k4, BofType::kWorksheet, body));
}

// The globals as the filter reads them: an OLESIZE it takes, one it does
// not (all zero, short), one behind the record that ends its globals pass
// (the globals' EOF, FILEPASS, a value cell, MULRK) it never sees, and
// BIFF4's zero-length records it passes over.
TEST(WorkbookStream, FirstViewColumnFollowsTheOleSizeTheFilterTakes) {
  const fixture::Record wide = fixture::OleSize(0, 5, 0, 0);
  fixture::Records late = Workbook({});  // behind the globals' EOF: the first sheet's records
  late.insert(late.end() - 1, wide);
  struct Case {
    const char* what;
    Bytes stream;
    uint16_t asked;
    uint16_t first;
  };
  const auto globals = [](const fixture::Records& records) {
    return fixture::Stream(Workbook(records));
  };
  const std::vector<Case> cases = {
      {"no OLESIZE", globals({}), 2, 2},
      {"OLESIZE columns 0-0 widen 2-5 to 0", globals({wide}), 2, 0},
      {"OLESIZE columns 3-4 inside the window", globals({fixture::OleSize(0, 5, 3, 4)}), 2, 2},
      {"OLESIZE columns 1-4 before the window", globals({fixture::OleSize(0, 5, 1, 4)}), 3, 1},
      {"the last OLESIZE counts", globals({wide, fixture::OleSize(0, 5, 1, 1)}), 3, 1},
      {"an all-zero OLESIZE is none", globals({fixture::OleSize(0, 0, 0, 0)}), 2, 2},
      {"a short OLESIZE is not read", globals({fixture::rec(0x00DE, fixture::Fill(7, 1))}), 2, 2},
      {"behind the globals' EOF", fixture::Stream(late), 2, 2},
      {"behind FILEPASS", globals({fixture::rec(0x002F, fixture::Fill(6, 0)), wide}), 2, 2},
      {"behind a value cell", globals({fixture::Number(0, 0, 15, 1.0), wide}), 2, 2},
      {"behind MULRK", globals({fixture::rec(0x00BD, fixture::Fill(12, 0)), wide}), 2, 2},
      {"BIFF4: behind a zero-length EOF", Biff4Sheet({fixture::rec(0x000A), wide}), 2, 0},
      {"BIFF4: behind a zero-length record", Biff4Sheet({fixture::rec(0x1234), wide}), 2, 0},
      {"BIFF4: behind an EOF with bytes", Biff4Sheet({fixture::rec(0x000A, {0}), wide}), 2, 2},
      {"BIFF4: behind a value cell", Biff4Sheet({fixture::Number(0, 1, 15, 1.0), wide}), 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(host::WorkbookFirstViewColumn(c.stream, c.asked), c.first);
  }
}

// The file type the viewer tells the filter, not one found again: a
// stream behind a 128-byte header read as a plain BIFF8 file (1438) starts
// with the header's bytes, no record the walk can take.
TEST(WorkbookStream, FirstViewColumnReadsTheFileAsTheTypeGiven) {
  const Bytes stream = fixture::Stream(Workbook({fixture::OleSize(0, 5, 0, 0)}));
  const Bytes file = fixture::BehindHeader(stream, 0x55);
  host::MemFile mem;
  host::MemFileInit(&mem, file);
  std::string how;
  const uint16_t found = host::FileTypeIdentify(&mem.file, &how);
  EXPECT_EQ(host::WorkbookFileFirstViewColumn(&mem.file, found, 2), 0);
  ASSERT_NE(found, 1438);
  EXPECT_EQ(host::WorkbookFileFirstViewColumn(&mem.file, 1438, 2), 2);
  EXPECT_EQ(host::WorkbookFileFirstViewColumn(&mem.file, host::kFileTypeUnknown, 2), 2);
  // A headed type named for a file shorter than the header: no stream, the
  // asked column stands.
  const Bytes tiny = {0x09, 0x08, 0x10, 0x00};  // a BOF header and nothing more
  host::MemFile small;
  host::MemFileInit(&small, tiny);
  EXPECT_EQ(host::WorkbookFileFirstViewColumn(&small.file, 1436, 2), 2);
}

host::EntryTable FilterTable() {
  std::vector<std::string> errors;
  host::EntryTable table;
  EXPECT_TRUE(host::ProtocolGetTable(&VwGetRtns, 29, &table, &errors));
  return table;
}

// An embedded workbook with OLESIZE rows 0-5, columns 0-0 viewed with
// columns 2-5: the filter sends columns 0 to 5, and the view labels them so.
TEST(WorkbookStream, OleSizeWindowIsLabelledFromTheColumnsSent) {
  const Bytes stream =
      fixture::Stream(Workbook({fixture::OleSize(0, 5, 0, 0), fixture::Window1(0)}));
  host::MemFile mem;
  host::MemFileInit(&mem, stream);
  host::Script script;
  script.first_column = 2;
  script.last_column = 5;
  host::ProtocolOptions options;
  options.file_id = 1438;
  auto result = std::make_unique<host::ProtocolResult>();
  host::ProtocolRun(FilterTable(), &mem.file, options, script, result.get());
  ASSERT_EQ(result->open_code, 0);
  const std::vector<host::ViewSection> sections = host::ViewBuild(
      result->recorder, result->info.charset, host::WorkbookFirstViewColumn(stream, 2));
  ASSERT_EQ(sections.size(), 1u);
  ASSERT_EQ(sections[0].cells.size(), 12u);
  for (const host::ViewCell& cell : sections[0].cells) {
    SCOPED_TRACE(cell.column);
    EXPECT_EQ(cell.kind, host::CellKind::kNumber);
    EXPECT_EQ(cell.number, 10.0 * cell.row + cell.column) << "the cell of row " << cell.row;
  }
}

}  // namespace
