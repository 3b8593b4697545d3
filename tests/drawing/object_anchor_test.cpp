// AdjustPos and CalculateObjectSize over small hand-built sheets: the
// column records the anchors read, the column table the section start
// recorded, the cached row heights, and the offsets of the two anchor
// points. Expected offsets and sizes are worked out by hand:
//   dx = dx x width >> 10, dy = dy x height >> 8,
//   width = (width of c1 - dx1) + widths of the columns between + dx2,
//   height likewise over the rows; within one cell dx2 - dx1, dy2 - dy1.
// Widths from records: first font height x width x 58 / 25600.
#include "filter/drawing/object_anchor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <utility>
#include <vector>

#include "filter/frame/base/reader.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/sheet/rows_columns/column_widths.h"
#include "filter/sheet/rows_columns/row_cache.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/test_instance.h"

namespace {

using fixture::Cat;
using fixture::rec;
using fixture::Record;
using fixture::Records;
using fixture::U16;
using fixture::U8;

constexpr uint16_t kSheet = 2;
constexpr uint32_t kKnown = 0x80000000u;

Record ColWidth(uint8_t first, uint8_t last, uint16_t width) {
  return rec(0x0024, Cat({U8(first), U8(last), U16(width)}));
}
Record ColInfo(uint16_t first, uint16_t last, uint16_t width) {
  return fixture::ColInfo(first, last, width, 15);
}

struct Sheet {
  Records columns;               // the column records
  bool columns_at_zero = false;  // they lie at offset 0 and ColumnRecordsOffset stays 0
  uint32_t font = 0;             // first font height; 0: no FONT read
  uint32_t default_width = 1000;
  uint16_t last_column = 10;
  std::vector<std::pair<uint16_t, uint32_t>> entries;  // ColumnWidths words
  std::vector<std::pair<uint16_t, uint16_t>> rows;     // ROW records: row, height
};

struct Point {
  uint32_t column, row, dx, dy;
};

struct AnchorCase {
  const char* name;
  Sheet sheet;
  Point from, to;             // as read from the file
  uint32_t from_dx, from_dy;  // after AdjustPos
  uint32_t to_dx, to_dy;
  uint32_t width, height;
};

void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.name; }

Sheet WithColumns(Records columns, uint32_t font = 0, uint32_t default_width = 1000,
                  uint16_t last_column = 10) {
  Sheet s;
  s.columns = std::move(columns);
  s.font = font;
  s.default_width = default_width;
  s.last_column = last_column;
  return s;
}

Sheet AtZero(Sheet s) {
  s.columns_at_zero = true;
  return s;
}

// 257 records for column 0, then one for column 5: past the most records
// a walk reads.
Records ManyColumnRecords(std::size_t before = 257) {
  Records records(before, ColInfo(0, 0, 4414));
  records.push_back(ColInfo(5, 5, 4414));
  return records;
}

std::vector<AnchorCase> AnchorCases() {
  const Sheet plain{};
  // Rows 300 (500 twips), 301 to 309 (400 each) and 310 (256).
  Sheet tall{};
  tall.rows.push_back({300, 500});
  for (uint16_t r = 301; r <= 309; ++r) tall.rows.push_back({r, 400});
  tall.rows.push_back({310, 256});
  Sheet table{};
  table.entries = {{2, kKnown | 1100}, {3, kKnown | 1200}, {4, kKnown | 1300}, {5, kKnown | 1400}};
  Sheet narrow{};  // cells end in column 4; the object lies right of them
  narrow.last_column = 4;
  narrow.default_width = 700;
  for (uint16_t c = 0; c <= 4; ++c) narrow.entries.push_back({c, kKnown | 500});
  Sheet stale = narrow;  // the same, with another section's widths left in the table
  for (uint16_t c = 5; c <= 12; ++c) stale.entries.push_back({c, kKnown | 3000});
  // clang-format off
  return {
      // 512/1024 of a 1000-twip column, 128/256 of a 255-twip row.
      {"fractions_of_the_cell", plain, {0, 0, 512, 128}, {0, 0, 1024, 255},
       500, 127, 1000, 254, 500, 127},
      // From column 2 to column 5: columns 3 and 4 count whole.
      {"columns_between_count_whole", table, {2, 0, 512, 0}, {5, 0, 256, 0},
       500, 0, 250, 0, 1100 - 500 + 1200 + 1300 + 250, 0},
      // From row 300 to row 310: rows 301 to 309 count whole.
      {"rows_between_count_whole", tall, {0, 300, 0, 128}, {0, 310, 0, 64},
       0, 250, 0, 64, 0, 500 - 250 + 9 * 400 + 64},
      // From row 0 to row 65535: every row between counts, the tall ones
      // with their own heights.
      {"rows_between_across_the_sheet", tall, {0, 0, 0, 0}, {0, 65535, 0, 0},
       0, 0, 0, 0, 0, 255 + 65534 * 255 + (500 - 255) + 9 * (400 - 255) + (256 - 255)},
      // Without a first font every record's width is the default.
      {"no_first_font", WithColumns({ColWidth(0, 5, 5000), ColInfo(6, 9, 5000)}),
       {1, 0, 512, 0}, {7, 0, 512, 0}, 500, 0, 500, 0, 1000 - 500 + 5 * 1000 + 500, 0},
      // 200 x 2207 x 58 / 25600 = 1000.
      {"colinfo_covers_the_column", WithColumns({ColInfo(0, 3, 2207)}, 200),
       {2, 0, 512, 0}, {2, 0, 1024, 0}, 500, 0, 1000, 0, 500, 0},
      {"colwidth_covers_the_column", WithColumns({ColWidth(0, 1, 100), ColWidth(2, 3, 2207)}, 200),
       {2, 0, 512, 0}, {2, 0, 1024, 0}, 500, 0, 1000, 0, 500, 0},
      // The records are in column order: one that starts past the column
      // ends the walk.
      {"record_past_the_column", WithColumns({ColInfo(4, 6, 2207), ColInfo(0, 3, 4414)}, 200, 800),
       {2, 0, 512, 0}, {2, 0, 1024, 0}, 400, 0, 800, 0, 400, 0},
      // Records at offset 0 with no ColumnRecordsOffset are not the sheet's.
      {"no_column_records", AtZero(WithColumns({ColInfo(0, 10, 4414)}, 200)),
       {2, 0, 512, 0}, {2, 0, 1024, 0}, 500, 0, 1000, 0, 500, 0},
      // A record whose last column exceeds LastColumn, and does not cover
      // the anchor, is passed over; the next one covers it, whatever its
      // last column.
      {"records_beyond_last_column",
       WithColumns({ColInfo(5, 5, 100), ColInfo(7, 256, 2207)}, 200, 600, 4),
       {8, 6, 512, 0}, {14, 20, 256, 0}, 500, 0, 250, 0, 1000 - 500 + 5 * 1000 + 250, 14 * 255},
      // 8000 x 65280 x 58 / 25600 = 1183200, past 32 bits on the way.
      {"wide_first_font", WithColumns({ColInfo(0, 0, 65280)}, 8000),
       {0, 0, 1023, 0}, {0, 0, 1024, 0}, 1182044, 0, 1183200, 0, 1156, 0},
      // Right of LastColumn the table holds no width (a first section) or
      // another section's (a later one): the columns take the default.
      {"right_of_the_cells_first_section", narrow, {8, 0, 0, 0}, {10, 0, 0, 0},
       0, 0, 0, 0, 700 + 700, 0},
      {"right_of_the_cells_later_section", stale, {8, 0, 0, 0}, {10, 0, 0, 0},
       0, 0, 0, 0, 700 + 700, 0},
      // Reversed offsets in one cell: no size, not a wrapped one.
      {"reversed_offsets_in_one_cell", plain, {3, 3, 800, 200}, {3, 3, 100, 50},
       781, 199, 97, 49, 0, 0},
      // Offsets past the cell (dx above 1023, dy above 255) as they stand:
      // a size that would be negative is 0.
      {"offsets_past_the_cell", plain, {1, 0, 60000, 60000}, {2, 1, 0, 0},
       58593, 59765, 0, 0, 0, 0},
      // Column 256 has a table entry this section did not fill; columns
      // from 257 have none and are not counted between.
      {"left_column_256", WithColumns({ColInfo(256, 256, 4414)}, 200, 1000, 255),
       {256, 0, 512, 0}, {258, 0, 0, 0}, 1000, 0, 0, 0, 2000 - 1000, 0},
      // A walk reads at most 257 column records.
      {"walk_ends_after_257_records", WithColumns(ManyColumnRecords(), 200),
       {5, 0, 512, 0}, {7, 0, 0, 0}, 500, 0, 0, 0, 1000 - 500 + 1000, 0},
      {"walk_reads_the_257th_record", WithColumns(ManyColumnRecords(256), 200),
       {5, 0, 512, 0}, {7, 0, 0, 0}, 1000, 0, 0, 0, 2000 - 1000 + 1000, 0},
      {"left_column_300", plain, {300, 0, 512, 0}, {302, 0, 512, 0},
       500, 0, 500, 0, 1000 - 500 + 500, 0},
  };
  // clang-format on
}

struct Rig {
  testing_support::TestInstance instance;
  fixture::Laid laid;
  uint32_t here = 0;  // where the reader stands when the anchors are read

  static Records Layout(const Sheet& s) {
    Records records;
    if (!s.columns_at_zero) records.push_back(rec(0x1234, {1, 2, 3}));
    records.insert(records.end(), s.columns.begin(), s.columns.end());
    records.push_back(rec(0x0022, U16(0)));
    for (const auto& [row, height] : s.rows) records.push_back(fixture::Row(row, 0, 1, height));
    records.push_back(fixture::Eof());
    return records;
  }

  explicit Rig(const Sheet& s)
      : instance(fixture::Lay(Layout(s)).bytes), laid(fixture::Lay(Layout(s))) {
    XlProc* p = instance.proc;
    p->Work.BiffVersion = 5;
    p->Work.FirstFontSeen = s.font != 0 ? 1 : 0;
    p->Work.FirstFontHeight = s.font;
    p->SectionData.DefaultColumnWidth = s.default_width;
    p->Data.LastColumn = s.last_column;
    p->Data.SheetNumber = kSheet;
    p->Data.DefaultRowHeight = 255;
    p->Data.LastRow = 0xFFFF;
    const std::size_t first_column = s.columns_at_zero ? 0 : 1;
    p->Data.ColumnRecordsOffset =
        s.columns.empty() || s.columns_at_zero ? 0 : laid.offsets[first_column];
    for (const auto& [column, word] : s.entries) p->SectionData.ColumnWidths[column] = word;
    NewTable(&p->Work.RowCache);
    NewTable(&p->Work.RowSpanTable);
    const std::size_t other = first_column + s.columns.size();
    here = laid.offsets[other];
    if (!s.rows.empty()) {
      Seek(laid.offsets[other + 1]);
      const uint16_t id = xl::GetInt(nullptr, p);
      const uint16_t length = xl::GetInt(nullptr, p);
      xl::RowCacheEntry templ{};
      templ.Sheet = kSheet;
      templ.Height = 255;
      templ.Xf = xl::kNoRowXf;
      xl::CacheBlockOfRows(&instance.file.file, id, length, &templ, p);
    }
    p->Data.RowCacheSheet = kSheet;
    Seek(here);
  }
  ~Rig() {
    std::free(instance.proc->Work.RowCache.Owner);
    std::free(instance.proc->Work.RowSpanTable.Owner);
  }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  static void NewTable(xl::RowTable* table) {
    table->Owner = static_cast<xl::RowCacheEntry*>(std::calloc(32, sizeof(xl::RowCacheEntry)));
    table->Base = table->Owner;
    table->Count = 0;
    table->Capacity = 32;
  }
  void Seek(uint32_t offset) {
    xl::MySeek(nullptr, static_cast<int32_t>(offset), 0, instance.proc);
  }
  uint32_t Tell() { return xl::MyTell(nullptr, instance.proc); }
};

class AnchorTest : public testing::TestWithParam<AnchorCase> {};

TEST_P(AnchorTest, OffsetsAndSizeInTwips) {
  const AnchorCase& c = GetParam();
  Rig rig(c.sheet);
  BlockFile* file = &rig.instance.file.file;
  XlProc* proc = rig.instance.proc;
  ObjFrame frame{};
  frame.top_left = ObjPos{kSheet, c.from.column, c.from.row, c.from.dx, c.from.dy};
  frame.bottom_right = ObjPos{kSheet, c.to.column, c.to.row, c.to.dx, c.to.dy};
  xl::AdjustPos(&frame.top_left, file, proc);
  EXPECT_EQ(rig.Tell(), rig.here) << "the reader after the first point";
  xl::AdjustPos(&frame.bottom_right, file, proc);
  EXPECT_EQ(rig.Tell(), rig.here) << "the reader after the second point";
  EXPECT_EQ(frame.top_left.dx, c.from_dx);
  EXPECT_EQ(frame.top_left.dy, c.from_dy);
  EXPECT_EQ(frame.bottom_right.dx, c.to_dx);
  EXPECT_EQ(frame.bottom_right.dy, c.to_dy);
  uint32_t width = 0xDEAD, height = 0xDEAD;
  xl::CalculateObjectSize(frame, &width, &height, file, proc);
  EXPECT_EQ(rig.Tell(), rig.here) << "the reader after the size";
  EXPECT_EQ(width, c.width);
  EXPECT_EQ(height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Anchors, AnchorTest, testing::ValuesIn(AnchorCases()),
                         [](const testing::TestParamInfo<AnchorCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
