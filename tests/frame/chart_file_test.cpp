// The chart-file open (OpenChart, through VwStreamOpen with the chart-file
// identifiers) and the embedded-chart queue (AddChtObj and the queue reader).
//
// Chart files are hand-built streams: a BOF of type 0x0020 with the
// version's BOF id (0x0009 BIFF2, 0x0209 BIFF3, 0x0409 BIFF4 chart files),
// then global records (FONT, FORMAT, XF, DATEMODE, PALETTE, link records),
// then the chart body (UNITS 0x1001, CHART 0x1002, SERIESLIST 0x1016, BEGIN
// 0x1033). Every expectation below was worked out by hand from the record
// layouts: which record's header offset each field must hold, and where the
// reader must stand.
#include "filter/frame/chart_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "filter/frame/base/open_state.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/entry_points.h"
#include "filter/frame/walker/chart_queue.h"
#include "host/mem_file.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_charts.h"

namespace {

using fixture::Biff;
using fixture::BofType;
using fixture::Bytes;
using fixture::Cat;
using fixture::rec;
using fixture::Record;
using fixture::Records;
using fixture::U16;
using fixture::U32;
using fixture::U8;

// ---------------------------------------------------------------------------
// Record builders for chart files

constexpr uint16_t kNone = 0xFFFF;  // "no such record" in the expectations

struct Version {
  const char* name;
  uint16_t file_id;  // the host's identifier
  Biff biff;         // BOF id 0x0009, 0x0209 or 0x0409
  uint16_t code;     // BiffVersion
  const char* type_name;
};

const Version kVersions[] = {
    {"Biff2", 1529, Biff::k2, 0x20, "Excel 2.x Chart"},
    {"Biff3", 1530, Biff::k3, 0x30, "Excel 3.0 Chart"},
    {"Biff4", 1531, Biff::k4, 0x40, "Excel 4.0 Chart"},
};

// The chart-file records come from the fixture writer.
using fixture::chart::ExternCount;
using fixture::chart::ExternSheet;
using fixture::chart::FileFont;
using fixture::chart::FileFormat;
using fixture::chart::FileXf;
using fixture::chart::SeriesList;
using fixture::chart::Units;
Record Palette(uint16_t count) {
  Bytes data = U16(count);
  for (uint16_t i = 0; i < count; ++i) fixture::Append(data, U32(0x00102030u + i));
  return rec(0x0092, data);
}
Record DateMode(uint16_t word) { return rec(0x0022, U16(word)); }
Record Chart() { return fixture::chart::AreaOld(100, 200, 1000, 500); }
using fixture::chart::Begin;
Record FilePass() { return rec(0x002F, U32(0x12345678)); }

// ---------------------------------------------------------------------------
// A host opening a chart file from memory

struct ChartOpen {
  XlProc* proc = VwAllocProc();
  std::vector<uint8_t> bytes;
  host::MemFile mem;
  FilterInfo info{};

  explicit ChartOpen(std::vector<uint8_t> data) : bytes(std::move(data)) {
    std::memset(static_cast<void*>(proc), 0, xl::kXlClearedSize);
    uint32_t out = 0;
    VwLocalUp(0, &out, proc);
    host::MemFileInit(&mem, bytes);
  }
  int32_t Open(uint16_t file_id) { return VwStreamOpen(&mem.file, file_id, 0, &info, proc); }
  ~ChartOpen() {
    VwStreamClose(&mem.file, proc);
    VwFreeProc(proc);
  }
  ChartOpen(const ChartOpen&) = delete;
  ChartOpen& operator=(const ChartOpen&) = delete;
};

// What the open must leave. Record positions are indexes into the case's
// records (the BOF is record 0); kNone where no such record exists.
struct Expect {
  int32_t result;
  uint16_t stream_at;   // ChartStreamOffset: the header offset of this record
  uint16_t reader_at;   // where the reader stands on success
  uint16_t font_at;     // FontRecordsOffset
  uint16_t format_at;   // FormatRecordsOffset
  uint16_t xf_at;       // XfRecordsOffset
  uint16_t palette_at;  // PaletteMarker (kNone: 0xFFFFFFFF, as the open sets it)
  uint16_t fonts, formats, xfs;
  uint16_t palette_count;
  uint16_t first_font_height;  // 0 with FirstFontSeen 0 when kNone
  uint16_t chart_font_height;
  uint16_t date1904;
};

struct ChartCase {
  const char* name;
  Records (*body)(Biff biff);  // the records after the BOF
  Expect expect;
};

// The plainest chart file: FONT, FONT, XF, UNITS.
Records FontsThenUnits(Biff b) { return {FileFont(b, 200), FileFont(b, 240), FileXf(b), Units()}; }
// A link record ahead of the body moves ChartStreamOffset to itself.
Records ExternSheetThenUnits(Biff b) { return {FileFont(b, 160), ExternSheet(), Units(), Chart()}; }
// Of several link records the first counts; CHART ends the walk too.
Records LinkRecordsThenChart(Biff) {
  return {ExternCount(), ExternSheet(), rec(0x0032), rec(0x0030, U16(0)), Chart()};
}
Records Record0030ThenBegin(Biff) { return {rec(0x0030, U16(0)), Begin()}; }
Records SeriesListFirst(Biff b) { return {SeriesList(), FileFont(b, 200)}; }
// Everything the pass takes: date system, counts, the last palette.
Records FullGlobals(Biff b) {
  return {DateMode(1), FileFont(b, 180), FileFormat(b), FileFormat(b), FileXf(b), FileXf(b),
          FileXf(b),   FileFont(b, 400), Palette(8),    Palette(16),   Chart(),   Units()};
}
Records DateModeZero(Biff) { return {DateMode(0), Units()}; }
// A FONT record too short for its height counts as a font but gives no
// height; the first height comes from the next FONT, as in the globals pass.
Records ShortFirstFont(Biff b) {
  return {rec(b == Biff::k2 ? 0x0031 : 0x0231, U8(7)), FileFont(b, 300), Units()};
}
// A body record's id inside another record's data is no record: the record
// is passed over by its length.
Records BodyInsideLongRecord(Biff b) {
  return {rec(0x0085, Cat({U16(0x1001), U16(2), U16(0)})), FileFont(b, 200), Units()};
}
Records FilePassAfterFont(Biff b) { return {FileFont(b, 200), FilePass(), Units()}; }
Records EndsBeforeBody(Biff b) { return {FileFont(b, 200), FileXf(b), Palette(8)}; }
Records NothingAfterBof(Biff) { return {}; }

// clang-format off
const ChartCase kChartCases[] = {
    {"FontsThenUnits", FontsThenUnits,
     {0, 4, 4, 1, kNone, 3, kNone, 2, 0, 1, 0, 200, 200, 0}},
    {"ExternSheetThenUnits", ExternSheetThenUnits,
     {0, 2, 3, 1, kNone, kNone, kNone, 1, 0, 0, 0, 160, 160, 0}},
    {"LinkRecordsThenChart", LinkRecordsThenChart,
     {0, 1, 5, kNone, kNone, kNone, kNone, 0, 0, 0, 0, kNone, 0, 0}},
    {"Record0030ThenBegin", Record0030ThenBegin,
     {0, 1, 2, kNone, kNone, kNone, kNone, 0, 0, 0, 0, kNone, 0, 0}},
    {"SeriesListFirst", SeriesListFirst,
     {0, 1, 1, kNone, kNone, kNone, kNone, 0, 0, 0, 0, kNone, 0, 0}},
    {"FullGlobals", FullGlobals,
     {0, 11, 11, 2, 3, 5, 10, 2, 2, 3, 16, 180, 180, 1}},
    {"DateModeZero", DateModeZero,
     {0, 2, 2, kNone, kNone, kNone, kNone, 0, 0, 0, 0, kNone, 0, 0}},
    {"ShortFirstFont", ShortFirstFont,
     {0, 3, 3, 1, kNone, kNone, kNone, 2, 0, 0, 0, 300, 300, 0}},
    {"BodyInsideLongRecord", BodyInsideLongRecord,
     {0, 3, 3, 2, kNone, kNone, kNone, 1, 0, 0, 0, 200, 200, 0}},
    {"FilePassAfterFont", FilePassAfterFont,
     {-4, kNone, kNone, 1, kNone, kNone, kNone, 1, 0, 0, 0, 200, 200, 0}},
    {"EndsBeforeBody", EndsBeforeBody,
     {-2, kNone, kNone, 1, kNone, 2, 3, 1, 0, 1, 8, 200, 200, 0}},
    {"NothingAfterBof", NothingAfterBof,
     {-2, kNone, kNone, kNone, kNone, kNone, kNone, 0, 0, 0, 0, kNone, 0, 0}},
};
// clang-format on

struct ChartParam {
  Version version;
  ChartCase chart;
};
void PrintTo(const ChartParam& c, std::ostream* os) {
  *os << c.version.name << "_" << c.chart.name;
}

class OpenChartTest : public testing::TestWithParam<ChartParam> {};

TEST_P(OpenChartTest, NotesTheGlobalsAndStopsAtTheBody) {
  const Version& v = GetParam().version;
  const ChartCase& c = GetParam().chart;
  const Expect& e = c.expect;
  Records records = {fixture::Bof(v.biff, BofType::kChart)};
  for (Record& r : c.body(v.biff)) records.push_back(std::move(r));
  const fixture::Laid laid = fixture::Lay(records);
  auto at = [&](uint16_t index) -> uint32_t { return index == kNone ? 0 : laid.offsets.at(index); };

  ChartOpen run(laid.bytes);
  const int32_t result = run.Open(v.file_id);
  XlProc* proc = run.proc;
  const xl::XlData& d = proc->Data;
  const xl::XlWorkState& w = proc->Work;

  ASSERT_EQ(result, e.result);
  EXPECT_STREQ(run.info.type_name, v.type_name);
  EXPECT_EQ(w.BiffVersion, v.code);
  EXPECT_EQ(d.FontRecordsOffset, at(e.font_at));
  EXPECT_EQ(d.FormatRecordsOffset, at(e.format_at));
  EXPECT_EQ(d.XfRecordsOffset, at(e.xf_at));
  EXPECT_EQ(d.PaletteMarker, e.palette_at == kNone ? 0xFFFFFFFFu : at(e.palette_at));
  EXPECT_EQ(w.FontCount, e.fonts);
  EXPECT_EQ(w.FormatCount, e.formats);
  EXPECT_EQ(w.XfRecordCount, e.xfs);
  EXPECT_EQ(w.PaletteCount, e.palette_count);
  EXPECT_EQ(w.FirstFontSeen, e.first_font_height == kNone ? 0 : 1);
  EXPECT_EQ(w.FirstFontHeight, e.first_font_height == kNone ? 0u : e.first_font_height);
  EXPECT_EQ(w.ChartFontHeight, e.chart_font_height);
  EXPECT_EQ(w.Date1904, e.date1904);

  if (e.result == 0) {
    EXPECT_FALSE(xl::FileIsClosed(proc));
    EXPECT_EQ(d.ChartStreamOffset, at(e.stream_at));
    EXPECT_EQ(xl::MyTell(nullptr, proc), at(e.reader_at)) << "the reader stands at the body";
    EXPECT_EQ(d.RecordId, records[e.reader_at].id);
    EXPECT_EQ(d.RecordLength, records[e.reader_at].data.size());
    EXPECT_NE(w.EmbeddedChartQueueBlock, nullptr);
  } else {
    // A refused open has released its blocks already.
    EXPECT_TRUE(xl::FileIsClosed(proc));
    EXPECT_EQ(w.EmbeddedChartQueueBlock, nullptr);
    EXPECT_EQ(w.RowCache.Owner, nullptr);
    EXPECT_EQ(w.XfFormatTableBlock, nullptr);
    EXPECT_EQ(d.ChartStreamOffset, 0u);
    EXPECT_EQ(d.SheetReadMode, e.result == -4 ? 4 : 0);
    if (e.result == -2) {
      EXPECT_EQ(d.RecordId, 0xFFFF) << "the pass ran to the end of the data";
    } else {
      EXPECT_EQ(d.RecordId, 0x002F);
    }
  }
}

std::vector<ChartParam> AllChartParams() {
  std::vector<ChartParam> params;
  for (const Version& v : kVersions) {
    for (const ChartCase& c : kChartCases) params.push_back({v, c});
  }
  return params;
}

INSTANTIATE_TEST_SUITE_P(Versions, OpenChartTest, testing::ValuesIn(AllChartParams()),
                         [](const testing::TestParamInfo<ChartParam>& param) {
                           return std::string(param.param.version.name) + "_" +
                                  param.param.chart.name;
                         });

// The chart file is one section: after the open, the section start and the
// read steps run to the end of the file without touching released blocks.
TEST(OpenChartLifeTest, ChartFileStreamsToItsEnd) {
  Records records = {fixture::Bof(Biff::k3, BofType::kChart), FileFont(Biff::k3, 200), Units(),
                     Chart(), fixture::Eof()};
  ChartOpen run(fixture::Stream(records));
  ASSERT_EQ(run.Open(1530), 0);
  EXPECT_EQ(VwStreamSection(&run.mem.file, run.proc), 0);
  int32_t result = 0;
  for (int step = 0; step < 10 && result == 0; ++step)
    result = VwStreamRead(&run.mem.file, run.proc);
  EXPECT_NE(result, 0) << "the read steps end";
}

// ---------------------------------------------------------------------------
// The embedded-chart queue

// An open chart file gives an instance with the queue as the open makes it:
// 128 entries, count and cursor 0.
class ChartQueueTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(run_.Open(1531), 0);
    ASSERT_EQ(run_.proc->Work.EmbeddedChartCapacity, 128);
    ASSERT_EQ(run_.proc->Data.EmbeddedChartCount, 0);
  }
  // Queues a chart whose BOF header lies at `bof`, as the sheet code does:
  // with the reader 8 bytes after that header.
  void Queue(uint32_t bof, uint16_t section) {
    run_.proc->Data.SectionIndex = section;
    xl::MySeek(nullptr, static_cast<int32_t>(bof + 8), kBlockSeekSet, run_.proc);
    xl::AddChtObj(run_.proc);
  }
  // A capacity, count and block of `capacity` entries holding `count` of them.
  void ReplaceQueue(uint16_t capacity, uint16_t count) {
    xl::XlWorkState& w = run_.proc->Work;
    std::free(w.EmbeddedChartQueueBlock);
    w.EmbeddedChartQueueBlock =
        static_cast<xl::EmbeddedChartEntry*>(std::calloc(capacity, sizeof(xl::EmbeddedChartEntry)));
    ASSERT_NE(w.EmbeddedChartQueueBlock, nullptr);
    w.EmbeddedChartQueueBase = w.EmbeddedChartQueueBlock;
    w.EmbeddedChartCapacity = capacity;
    for (uint32_t i = 0; i < count; ++i) w.EmbeddedChartQueueBase[i] = {1000 + i, 1};
    run_.proc->Data.EmbeddedChartCount = count;
    w.EmbeddedChartHeld = count;  // entries this instance holds, as if it queued them
  }
  const xl::EmbeddedChartEntry& Entry(uint32_t i) {
    return run_.proc->Work.EmbeddedChartQueueBase[i];
  }
  uint16_t Count() { return run_.proc->Data.EmbeddedChartCount; }
  uint16_t Capacity() { return run_.proc->Work.EmbeddedChartCapacity; }

  ChartOpen run_{fixture::Stream(Records{fixture::Bof(Biff::k4, BofType::kChart), Units()})};
};

TEST_F(ChartQueueTest, EntryHoldsTheBofHeaderOffsetAndTheSection) {
  Queue(0x1234, 3);
  Queue(0x00ABCDEF, 7);
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(Entry(0).Offset, 0x1234u);
  EXPECT_EQ(Entry(0).Section, 3);
  EXPECT_EQ(Entry(1).Offset, 0x00ABCDEFu);
  EXPECT_EQ(Entry(1).Section, 7);
  EXPECT_EQ(Capacity(), 128);
}

// Appending the 128th entry grows the queue to 256 at once, the 256th to
// 512, the 512th to 1024; the entries already there keep their values.
TEST_F(ChartQueueTest, DoublesWhenTheLastPlaceIsTaken) {
  struct Step {
    uint32_t queued;  // entries queued in total
    uint16_t capacity;
  };
  const Step steps[] = {{1, 128},   {127, 128}, {128, 256}, {129, 256},  {255, 256},
                        {256, 512}, {300, 512}, {511, 512}, {512, 1024}, {600, 1024}};
  uint32_t queued = 0;
  for (const Step& s : steps) {
    for (; queued < s.queued; ++queued) Queue(100 * queued + 8, static_cast<uint16_t>(queued % 5));
    EXPECT_EQ(Count(), s.queued);
    EXPECT_EQ(Capacity(), s.capacity) << "after " << s.queued;
    EXPECT_EQ(run_.proc->Work.EmbeddedChartQueueBase, run_.proc->Work.EmbeddedChartQueueBlock);
  }
  for (uint32_t i = 0; i < queued; ++i) {
    ASSERT_EQ(Entry(i).Offset, 100 * i + 8) << i;
    ASSERT_EQ(Entry(i).Section, i % 5) << i;
  }
}

// Near the u16 limit the last growth takes the capacity to 65535 only, and
// once the 65535th entry is queued the queue cannot grow: it keeps its block
// and entries and queues no further chart (nothing is written past the block;
// the sanitizer build checks it), and neither count nor capacity wraps.
TEST_F(ChartQueueTest, StopsAtTheLargestCountThatFits) {
  ReplaceQueue(65500, 65499);
  Queue(5008, 2);  // the 65500th entry: the capacity grows by 35 only
  ASSERT_EQ(Count(), 65500);
  EXPECT_EQ(Capacity(), 65535);
  for (uint32_t i = 65500; i < 65535; ++i) Queue(8 * i, 4);
  ASSERT_EQ(Count(), 65535);
  EXPECT_EQ(Capacity(), 65535);
  const xl::EmbeddedChartEntry* block = run_.proc->Work.EmbeddedChartQueueBlock;
  for (int i = 0; i < 3; ++i) Queue(12345, 9);  // full and unable to grow
  EXPECT_EQ(Count(), 65535);
  EXPECT_EQ(Capacity(), 65535);
  EXPECT_EQ(run_.proc->Work.EmbeddedChartQueueBlock, block) << "the old block stays";
  EXPECT_EQ(Entry(0).Offset, 1000u);
  EXPECT_EQ(Entry(65498).Offset, 1000u + 65498);
  EXPECT_EQ(Entry(65499).Offset, 5008u);
  EXPECT_EQ(Entry(65534).Offset, 8u * 65534);
  EXPECT_EQ(Entry(65534).Section, 4);
}

// A queue that is full because its growth failed queues nothing more.
TEST_F(ChartQueueTest, FullQueueAfterFailedGrowthQueuesNothing) {
  ReplaceQueue(65535, 65534);
  Queue(800, 1);  // takes the last place; the growth that follows cannot happen
  ASSERT_EQ(Count(), 65535);
  Queue(900, 1);
  EXPECT_EQ(Count(), 65535);
  EXPECT_EQ(Entry(65534).Offset, 800u);
}

TEST_F(ChartQueueTest, QueuesNothingWithoutABlockOrBeforeAnyBof) {
  Queue(0, 1);  // the reader at 8: a BOF header at 0 is possible
  EXPECT_EQ(Count(), 1);
  xl::MySeek(nullptr, 4, kBlockSeekSet, run_.proc);
  xl::AddChtObj(run_.proc);  // no BOF header can lie 8 bytes before offset 4
  EXPECT_EQ(Count(), 1);
  xl::MyCloseFile(run_.proc);  // releases the queue
  Queue(64, 1);
  EXPECT_EQ(Count(), 1);
  EXPECT_FALSE(xl::TakeQueuedChart(run_.proc));
}

// The readers take the entries in queue order: ChartStreamOffset and the
// reader go to each chart's BOF; with none left nothing changes.
TEST_F(ChartQueueTest, TakesTheEntriesInQueueOrder) {
  const uint32_t bofs[] = {40, 0x7FFFFFF0u, 12};
  for (uint32_t bof : bofs) Queue(bof, 2);
  for (uint32_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(xl::QueuedChartLeft(run_.proc));
    ASSERT_TRUE(xl::TakeQueuedChart(run_.proc));
    EXPECT_EQ(run_.proc->Data.ChartStreamOffset, bofs[i]);
    EXPECT_EQ(xl::MyTell(nullptr, run_.proc), bofs[i]);
    EXPECT_EQ(run_.proc->Data.EmbeddedChartNext, i + 1);
  }
  EXPECT_FALSE(xl::QueuedChartLeft(run_.proc));
  EXPECT_FALSE(xl::TakeQueuedChart(run_.proc));
  EXPECT_EQ(run_.proc->Data.EmbeddedChartNext, 3);
  EXPECT_EQ(run_.proc->Data.ChartStreamOffset, 12u);
  EXPECT_EQ(run_.proc->Data.EmbeddedChartActive, 0) << "the caller sets it";
}

// A saved cursor restored past the queue's end reads no entry.
TEST_F(ChartQueueTest, CursorBeyondTheCountReadsNothing) {
  Queue(40, 0);
  run_.proc->Data.EmbeddedChartNext = 130;
  run_.proc->Data.EmbeddedChartCount = 200;  // restored data that disagrees with the block
  EXPECT_FALSE(xl::TakeQueuedChart(run_.proc)) << "beyond the capacity of 128";
  EXPECT_EQ(run_.proc->Data.EmbeddedChartNext, 130);
}

}  // namespace
