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

// The globals as the filter reads them: an OLESIZE it takes, one it does
// not (all zero, short), one behind the globals' EOF it never sees.
TEST(WorkbookStream, FirstViewColumnFollowsTheOleSizeTheFilterTakes) {
  struct Case {
    const char* what;
    fixture::Records globals;
    uint16_t asked;
    uint16_t first;
  };
  const std::vector<Case> cases = {
      {"no OLESIZE", {}, 2, 2},
      {"OLESIZE columns 0-0 widen 2-5 to 0", {fixture::OleSize(0, 5, 0, 0)}, 2, 0},
      {"OLESIZE columns 3-4 inside the window", {fixture::OleSize(0, 5, 3, 4)}, 2, 2},
      {"OLESIZE columns 1-4 before the window", {fixture::OleSize(0, 5, 1, 4)}, 3, 1},
      {"the last OLESIZE counts", {fixture::OleSize(0, 5, 0, 0), fixture::OleSize(0, 5, 1, 1)}, 3, 1},
      {"an all-zero OLESIZE is none", {fixture::OleSize(0, 0, 0, 0)}, 2, 2},
      {"a short OLESIZE is not read", {fixture::rec(0x00DE, fixture::Fill(7, 1))}, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(host::WorkbookFirstViewColumn(fixture::Stream(Workbook(c.globals)), c.asked), c.first);
  }
  // Behind the globals' EOF: the first sheet's records.
  fixture::Records late = Workbook({});
  late.insert(late.end() - 1, fixture::OleSize(0, 5, 0, 0));
  EXPECT_EQ(host::WorkbookFirstViewColumn(fixture::Stream(late), 2), 2);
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
