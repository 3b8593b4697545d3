// The sweep's own checks: the picture-stream reads (host/sweep/sweep_pictures.h)
// against the filter's streams and against streams with a planted fault,
// and the counted bounds on chart records and property calls
// (host/sweep/sweep_bounds.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/common/so_checkpoints.h"
#include "core/common/so_codes.h"
#include "core/common/so_routines.h"
#include "filter/frame/entry_points.h"
#include "host/mem_file.h"
#include "host/protocol.h"
#include "host/sweep/sweep_bounds.h"
#include "host/sweep/sweep_pictures.h"
#include "host/sweep/sweep_run.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_drawing.h"
#include "tests/support/biff_writer_objects.h"
#include "tests/support/cfb_writer.h"
#include "tests/support/property_writer.h"

namespace {

using fixture::Biff;
using fixture::Records;

constexpr uint16_t kXf = 15;

std::string Joined(const std::vector<std::string>& problems) {
  std::string text;
  for (const std::string& p : problems) text += p + "\n";
  return text;
}

// The filter's own streams pass every read, pair and seek, whether a stop
// comes after the picture (many rows follow it) or not.
TEST(SweepPictures, TheFilterPicturesPassEveryRead) {
  const Records group = fixture::Group({fixture::Fbse({0x6E0, fixture::Picture(9000, 1)}),
                                        fixture::Fbse({0x46A, fixture::Picture(700, 2)})},
                                       4000);
  Records sheet8 = {fixture::Dimensions(Biff::k8, 0, 400, 0, 4),
                    fixture::Number(0, 0, kXf, 1.5),
                    fixture::Shape(2, 1, 1),
                    fixture::Obj8(8),
                    fixture::Shape(1, 2, 2),
                    fixture::Obj8(8)};
  for (uint16_t row = 1; row < 400; row += 7) sheet8.push_back(fixture::Number(row, 3, kXf, row));
  const fixture::ObjLook look{0, 10, 4, 0, 8, 7, 2};
  Records sheet5 = {fixture::Dimensions(Biff::k5, 0, 1, 0, 1), fixture::Number(0, 0, kXf, 1.5),
                    fixture::Obj5(8, 0, {2, 512, 2, 128, 4, 0, 2, 250}, look, 30)};
  const Records imdata = fixture::ImData(9, 2500);
  sheet5.insert(sheet5.end(), imdata.begin(), imdata.end());
  struct Case {
    const char* name;
    uint16_t file_id;
    Records records;
    std::size_t pictures;
  };
  const Case cases[] = {
      {"BIFF8 BLIPs across CONTINUE records, rows after them", 1438,
       fixture::Workbook(Biff::k8, {sheet8}, group), 2},
      {"BIFF5 IMDATA picture at the sheet's end", 1424, fixture::Workbook(Biff::k5, {sheet5}), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> errors;
    host::EntryTable table;
    ASSERT_TRUE(host::ProtocolGetTable(&VwGetRtns, 29, &table, &errors));
    const std::vector<uint8_t> bytes = fixture::Stream(c.records);
    host::MemFile mem;
    host::MemFileInit(&mem, bytes);
    host::SweepPictures pictures;
    pictures.byte_bound = bytes.size();
    host::Script script;
    script.keep_lines = false;
    script.sink = host::CallSink{&host::PictureNotesCall, nullptr, &pictures.notes};
    script.checkpoints.push_back(host::CheckpointRule{kCheckpointAfterCell, 5, kCheckpointStop});
    host::ProtocolOptions options;
    options.file_id = c.file_id;
    options.section_done = &host::SweepPicturesSectionDone;
    options.section_done_context = &pictures;
    options.stopped = &host::SweepPicturesStopped;
    options.stopped_context = &pictures;
    host::ProtocolResult result;
    host::ProtocolRun(table, &mem.file, options, script, &result);
    host::SweepPicturesRelease(&pictures);
    EXPECT_TRUE(result.errors.empty()) << Joined(result.errors);
    EXPECT_TRUE(pictures.problems.empty()) << Joined(pictures.problems);
    EXPECT_EQ(pictures.notes.places.size(), c.pictures);
    EXPECT_EQ(pictures.checked, c.pictures);
    EXPECT_EQ(pictures.paired, c.pictures);
  }
}

// Streams with a planted fault, made by a stand-in VwDoSpecial. The fault
// and the state streams may share come through the instance argument.
enum class Fault { kNone, kEndless, kOverDelivers, kTellsShort, kSharesPosition };

struct Planted {
  Fault fault = Fault::kNone;
  uint32_t size = 1000;
  uint32_t shared_position = 0;
};

struct FakeStream {
  BlockFile file;
  Planted* planted;
  uint32_t position;
};

uint32_t& PositionOf(FakeStream* s) {
  return s->planted->fault == Fault::kSharesPosition ? s->planted->shared_position : s->position;
}

int32_t FakeClose(BlockFile* file) {
  delete reinterpret_cast<FakeStream*>(file);
  return 0;
}

int32_t FakeRead(BlockFile* file, void* buffer, uint16_t count, uint32_t* got) {
  auto* s = reinterpret_cast<FakeStream*>(file);
  uint32_t& position = PositionOf(s);
  const Fault fault = s->planted->fault;
  const uint32_t left = fault == Fault::kEndless ? count : s->planted->size - position;
  const uint32_t n = left < count ? left : count;
  auto* out = static_cast<uint8_t*>(buffer);
  for (uint32_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>((position + i) % 251);
  position += n;
  *got = fault == Fault::kOverDelivers && n != 0 ? count + 1u : n;
  return 0;
}

int32_t FakeSeek(BlockFile* file, uint16_t whence, int32_t offset) {
  auto* s = reinterpret_cast<FakeStream*>(file);
  PositionOf(s) = whence == kBlockSeekEnd ? s->planted->size - offset : offset;
  return 0;
}

int32_t FakeTell(BlockFile* file, uint32_t* position) {
  auto* s = reinterpret_cast<FakeStream*>(file);
  *position = PositionOf(s) - (s->planted->fault == Fault::kTellsShort ? 1 : 0);
  return 0;
}

BlockFile* FakeSpecial(BlockFile* file, uint32_t, SpecialStream** stream, uint32_t, uint32_t,
                       uint32_t, XlProc* proc) {
  auto* s = new FakeStream{
      BlockFile{&FakeClose, &FakeRead, nullptr, &FakeSeek, &FakeTell, nullptr, nullptr},
      reinterpret_cast<Planted*>(proc), 0};
  *stream = reinterpret_cast<SpecialStream*>(s);
  return file;
}

TEST(SweepPictures, PlantedStreamFaultsAreFound) {
  struct Case {
    Fault fault;
    const char* found;  // in the problems; null: none
  };
  const Case cases[] = {
      {Fault::kNone, nullptr},
      {Fault::kEndless, "hang: picture stream past its budget"},
      {Fault::kOverDelivers, "a read of 4093 bytes delivered 4094"},
      {Fault::kTellsShort, "seek to the end answered 0, tell 0 at 999 of 1000 bytes"},
      {Fault::kSharesPosition, "two streams read in turns delivered"},
  };
  host::EntryTable table;
  table.slots[kVwSlotDoSpecial] = reinterpret_cast<VwRoutine>(&FakeSpecial);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    Planted planted{c.fault};
    host::SweepPictures pictures;
    pictures.byte_bound = 50000;
    pictures.notes.places = {host::PicturePlace{600, 1000}};
    auto* proc = reinterpret_cast<XlProc*>(&planted);
    // A pair begun at a stop and ended at the section's end, and a single
    // stream at the section's end.
    host::SweepPicturesStopped(&pictures, table, nullptr, proc);
    host::SweepPicturesSectionDone(&pictures, table, nullptr, proc);
    host::SweepPicturesRelease(&pictures);
    EXPECT_EQ(pictures.checked, 1u);
    EXPECT_EQ(pictures.paired, 1u);
    const std::string problems = Joined(pictures.problems);
    if (c.found == nullptr)
      EXPECT_EQ(problems, "");
    else
      EXPECT_NE(problems.find(c.found), std::string::npos) << problems;
  }
}

host::RecordedCall Call(uint16_t id, std::vector<uint32_t> words, std::size_t units = 0) {
  host::RecordedCall call;
  call.id = id;
  for (std::size_t i = 0; i < words.size(); ++i) call.words[i] = words[i];
  call.units.assign(units, 'a');
  return call;
}

// The bounds follow the stream sizes: a section's chart records against a
// quarter of the workbook stream, each part counted apart; property calls,
// every character one, only inside a property's tags, and none at all
// from a file without property-set streams.
TEST(SweepBounds, CountsPastTheStreamsBoundsAreHangs) {
  const host::SweepStreamSizes sizes{400, 100};
  ASSERT_EQ(host::SweepChartRecordBound(sizes), 100u);
  const uint64_t property_bound = host::SweepPropertyCallBound(sizes);
  const host::RecordedCall chart = Call(kSoCheckpoint, {kCheckpointChartRecord, 0});
  const host::RecordedCall open = Call(kSoOpenTag, {kPropertyTagClass, 1, 1});
  const host::RecordedCall close = Call(kSoCloseTag, {kPropertyTagClass, 1});
  struct Case {
    const char* name;
    uint32_t sections;  // parts with chart records
    uint32_t charts_per_section;
    uint64_t property_chars;  // in one property's text run (0: no property)
    uint64_t chars_outside;   // in a run outside any property
    const char* found;        // null: no problem
    bool plain;               // a file without property-set streams
  };
  const Case cases[] = {
      {"at both bounds", 3, 100, property_bound - 2, 5000, nullptr, false},
      {"one chart record too many", 1, 101, 0, 0,
       "hang: chart records past their budget: section 1 sent 101", false},
      {"one property call too many", 0, 0, property_bound - 1, 0,
       "hang: property calls past their budget", false},
      {"a plain file without properties", 0, 0, 0, 5000, nullptr, true},
      {"a property from a plain file", 0, 0, 1, 0,
       "3 property calls from a file without property-set streams", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::SweepCounts counts;
    counts.sizes = c.plain ? host::SweepStreamSizes{400, 0} : sizes;
    if (c.property_chars != 0) {
      host::SweepCountCall(&counts, open);
      host::SweepCountCall(&counts, Call(kSoEmitChar, {}, c.property_chars));
      host::SweepCountCall(&counts, close);
    }
    host::SweepCountCall(&counts, Call(kSoEmitChar, {}, c.chars_outside));
    for (uint32_t s = 0; s < c.sections; ++s) {
      host::SweepCountPart(&counts);
      for (uint32_t i = 0; i < c.charts_per_section; ++i) host::SweepCountCall(&counts, chart);
    }
    std::vector<std::string> problems;
    host::SweepCheckCounts(counts, &problems);
    const std::string text = Joined(problems);
    if (c.found == nullptr)
      EXPECT_EQ(text, "");
    else
      EXPECT_NE(text.find(c.found), std::string::npos) << text;
  }
}

// The filter asks for the property-set streams of every file it reads
// (kind 11 opens, once per file); a plain file, BIFF2 to BIFF8, has no
// streams, so the host refuses each of those opens and the file sends no
// property. A compound file gives its workbook and property streams.
TEST(SweepRun, PlainFilesAreRefusedEveryStreamOpen) {
  const Records cells2 = {fixture::Number2(0, 0, 1.5)};
  const Records cells = {fixture::Dimensions(Biff::k8, 0, 1, 0, 1),
                         fixture::Number(0, 0, kXf, 1.5)};
  const std::vector<uint8_t> book8 = fixture::Stream(fixture::Workbook(Biff::k8, {cells}));
  fixture::PropStreamLayout props;
  props.sections.push_back({fixture::kSummaryFmtid, {{2, fixture::VtLpstr({'T', 0})}}});
  struct Case {
    const char* name;
    uint16_t file_id;
    std::vector<uint8_t> bytes;
    bool compound;
  };
  const Case cases[] = {
      {"BIFF2 worksheet", 1405,
       fixture::Stream(fixture::Substream(Biff::k2, fixture::BofType::kWorksheet, cells2)), false},
      {"BIFF5 workbook, plain", 1424, fixture::Stream(fixture::Workbook(Biff::k5, {cells})), false},
      {"BIFF8 workbook, plain", 1438, book8, false},
      {"BIFF8 workbook in a compound file with properties", 1438,
       fixture::WriteCompoundFile(
           {{u"Workbook", book8},
            {u"\005SummaryInformation", fixture::WritePropertyStream(props)}}),
       true},
  };
  std::vector<std::string> errors;
  host::EntryTable table;
  ASSERT_TRUE(host::ProtocolGetTable(&VwGetRtns, 29, &table, &errors));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::SweepRunResult result;
    host::SweepRun(table, c.bytes, c.file_id, &result);
    EXPECT_TRUE(result.problems.empty()) << Joined(result.problems);
    EXPECT_EQ(result.open_code, 0);
    EXPECT_GE(result.stream_opens, 2u);  // both property-set streams at least
    if (c.compound)
      EXPECT_GE(result.streams_given, 2u);  // the workbook and the summary stream
    else
      EXPECT_EQ(result.streams_given, 0u);
  }
}

}  // namespace
