// Instances side by side: the filter keeps every bit of its state in the
// instance a host allocates, so N instances in N threads of one process must
// each send a file exactly what one instance sends it alone.
//
// Two rounds start N threads at once (N from XL_TEST_THREADS, which CMake
// sets to the test's declared PROCESSORS); each thread allocates its own
// instance and recording host and opens its own file handle.
//   1. The inputs dealt out round the threads: thread t runs inputs t, t+N,
//      t+2N, ..., each a fresh instance. Then every input is run alone, on
//      this thread.
//   2. All N threads run one file, their handles over one read-only buffer.
// Every run stops at every 7th checkpoint 4 (a position of a sheet) and 10
// (a chart record), saves the position, overwrites both regions and copies
// the saved ones back before it reads on; after each section it reads every
// picture reported so far through the picture stream (VwDoSpecial), twice
// over a rewind. Each threaded run's calls (routine, words, handles handed
// out, checkpoint answers, copied units and value bytes: never addresses),
// section results and picture bytes must equal its run alone.
//
// A run may also hold one picture stream over the close of its file, as a
// careless host does: opened on the first picture reported and read a few
// bytes into, then used after VwStreamClose (before VwFreeProc). Read, seek,
// tell and info must each answer -9 and deliver nothing, the stream's own
// close must free it (the leak check of the asan build), and nothing may be
// read from the closed file's freed blocks (asan) or race with the threads
// still reading (tsan). Every run of round 1 holds one; in round 2 only
// thread 0 does, so its close lands while the other threads still read.
//
// Built in the tsan preset the filter's code is instrumented too, so a race
// between two instances is a ThreadSanitizer report (halt_on_error ends the
// run). The test asserts equality only; nothing in it is timed.
//
// The support-filter path is left out: only the scripted fake of the
// filter-access library (fake::UseQxFaScript in tests/support) reaches it,
// and that script is process-wide. This executable links the stand-in
// library, never the fake, and the stand-in offers no support filter, so no
// input below reaches that path.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <latch>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/common/so_codes.h"
#include "core/common/so_routines.h"
#include "core/common/vw_entry.h"
#include "filter/frame/picture_substream.h"
#include "host/file_type.h"
#include "host/mem_file.h"
#include "host/picture_notes.h"
#include "host/picture_read.h"
#include "host/protocol.h"
#include "host/recording_host.h"
#include "host/trace_view_chart.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_charts.h"
#include "tests/support/biff_writer_drawing.h"
#include "tests/support/biff_writer_objects.h"
#include "tests/support/biff_writer_sample.h"
#include "tests/support/filter_run.h"

namespace {

namespace fs = std::filesystem;

using fixture::Biff;
using fixture::Bytes;
using fixture::Records;

constexpr uint32_t kStopEvery = 7;
constexpr uint32_t kCheckpointCounted = 4;
constexpr uint32_t kCheckpointChart = 10;
constexpr uint16_t kXf = 15;

struct Input {
  std::string name;
  uint16_t file_id = 0;
  Bytes bytes;
  bool aborts = false;  // made to abort: a section must end in SoAbort
};

// ---------------------------------------------------------------------------
// Inputs

// Corpus files that take every road between them, small enough for the
// sanitizer build: BIFF2 to BIFF4 sheets; BIFF5 workbooks with and without
// charts; BIFF8 workbooks with shared strings and styles, chart sheets,
// embedded charts, many pictures; document properties in several code pages.
// With the hand-built inputs they take every road of kRoads, which the test
// checks from the runs alone. None of them reaches the support-filter path
// (only the scripted fake fake::UseQxFaScript does, and its script is
// process-wide): this executable links the stand-in library, which offers
// no support filter.
constexpr const char* kCorpusFiles[] = {
    "exceldatareader/src/TestData/as3xls_BIFF2.xls",
    "poi/test-data/spreadsheet/testEXCEL_3.xls",
    "poi/test-data/spreadsheet/testEXCEL_4.xls",
    "parseexcel/sample/Excel/AuthorK95.xls",
    "sheetjs/biff5/pivot_table_test.xls",
    "xlrd/tests/samples/Formate.xls",
    "parseexcel/t/excel_files/chart4.xls",
    "poi/test-data/spreadsheet/48180.xls",
    "poi/test-data/spreadsheet/28774.xls",
    "poi/test-data/spreadsheet/SimpleWithImages.xls",
    "calamine/tests/picture.xls",
};
// The file every thread of the second round runs: pictures over a sheet.
constexpr const char* kSharedCorpusFile = "poi/test-data/spreadsheet/28774.xls";

// BIFF8 pictures over a BLIP store cut into CONTINUE records, a picture
// without a BLIP and an embedded chart between cells.
Input Pictures8() {
  const Records group = fixture::Group({fixture::Fbse({0x6E0, fixture::Picture(9000, 1)}),
                                        fixture::Fbse({0x3D4, fixture::Picture(300, 2), 0})},
                                       4000);
  const Records sheet =
      fixture::Join({{fixture::Dimensions(Biff::k8, 0, 4, 0, 3), fixture::Number(0, 0, kXf, 1.5),
                      fixture::Shape(1, 1, 1), fixture::Obj8(8),
                      fixture::Rk(1, 1, kXf, fixture::RkInt(5)), fixture::Shape(2, 2, 2),
                      fixture::Obj8(8), fixture::Shape(std::nullopt, 0, 3), fixture::Obj8(8)},
                     fixture::EmbeddedChart(Biff::k8),
                     {fixture::Rk(3, 2, kXf, fixture::RkInt(7))}});
  return {"hand-built BIFF8 workbook with pictures", 1438,
          fixture::Stream(fixture::Workbook(Biff::k8, {sheet}, group))};
}

// BIFF5: an IMDATA picture and an embedded chart.
Input Pictures5() {
  const fixture::ObjLook look{0, 10, 4, 0, 8, 7, 2};
  const Records sheet =
      fixture::Join({{fixture::Dimensions(Biff::k5, 0, 3, 0, 3), fixture::Number(0, 0, kXf, 1.5),
                      fixture::Obj5(5, 0, {1, 100, 1, 20, 6, 900, 9, 200}, look, 20)},
                     fixture::EmbeddedChart(Biff::k5),
                     {fixture::Obj5(8, 0, {2, 512, 2, 128, 4, 0, 2, 250}, look, 30)},
                     fixture::ImData(9, 2500),
                     {fixture::Rk(2, 0, kXf, fixture::RkInt(6))}});
  return {"hand-built BIFF5 workbook with a picture", 1424,
          fixture::Stream(fixture::Workbook(Biff::k5, {sheet}))};
}

// A chart sheet whose series has a picture fill but no picture data behind
// it: the read aborts.
Input AbortingChart() {
  using namespace fixture::chart;
  const Records inside =
      fixture::Join({{Series(), Begin(), DataFormat(0xFFFF), Begin(), AreaFormat(0, 0, 1),
                      PicF(1, 9), End(), SerToCrt(0), End()},
                     Group(Bar())});
  Input input{"hand-built BIFF8 chart sheet with a picture fill but no picture", 1438,
              fixture::Stream(Workbook(Biff::k8, {{true, Body(inside)}}))};
  input.aborts = true;
  return input;
}

std::vector<Input> HandBuiltInputs() {
  std::vector<Input> inputs;
  for (fixture::chart::SampleChart& sample : fixture::chart::SampleCharts())
    inputs.push_back({sample.name, sample.file_id, std::move(sample.bytes)});
  inputs.push_back({"bundled sample workbook", 1438, fixture::SampleWorkbookFile()});
  inputs.push_back(Pictures8());
  inputs.push_back(Pictures5());
  inputs.push_back(AbortingChart());
  return inputs;
}

// A damaged file: a sweep finding kept as a robustness fixture, a BIFF4
// sheet whose record claims more bytes than the file holds; the read ends
// the sheet there without an abort (the input that aborts is the chart
// sheet above, whose picture fill has no picture data).
constexpr const char* kDamagedFile = "tests/robustness/fixtures/biff4_flip3.xls";

Input FileInput(const fs::path& root, const char* name) {
  std::ifstream in(root / name, std::ios::binary);
  Input input{name, 0, Bytes((std::istreambuf_iterator<char>(in)), {})};
  host::MemFile probe;
  host::MemFileInit(&probe, input.bytes);
  input.file_id = host::FileTypeIdentify(&probe.file, nullptr);
  return input;
}

// ---------------------------------------------------------------------------
// Runs

struct PictureRead {
  bool blip = false;  // a BIFF8 BLIP, else an IMDATA picture
  bool whole = false;
  std::vector<uint8_t> first;
  std::vector<uint8_t> second;  // after a rewind
  bool operator==(const PictureRead&) const = default;
};

// What a picture stream held over the close of its file answered.
struct AfterClose {
  bool held = false;        // a stream was opened and held
  int32_t first_read = 0;   // before the close: kHeldBytes asked
  uint32_t first_got = 0;   // and delivered
  int32_t read = 0;         // after the close: a read
  uint32_t read_got = 0;    // and what it delivered
  int32_t seek_start = 0;   // seek(0, 0)
  int32_t seek_end = 0;     // seek(2, 0)
  int32_t tell = 0;         // tell
  uint32_t told = kUntold;  // the position tell left
  int32_t info = 0;         // info (code 0)
  int32_t close = 0;        // its own close
  bool operator==(const AfterClose&) const = default;
  static constexpr uint32_t kUntold = 0xFFFFFFFF;
};

constexpr uint32_t kHeldBytes = 5;

// After the close every routine but close answers -9 and leaves its answers
// untouched; close answers 0.
AfterClose ExpectedAfterClose(const AfterClose& held) {
  AfterClose expected = held;
  expected.read = expected.seek_start = expected.seek_end = expected.tell = expected.info =
      xl::kSpecialEnd;
  expected.read_got = 0;
  expected.told = AfterClose::kUntold;
  expected.close = 0;
  return expected;
}

struct Outcome {
  std::unique_ptr<host::ProtocolResult> result;
  std::vector<PictureRead> pictures;  // in the order they were reported
  AfterClose after_close;
};

struct PictureReads {
  const host::ProtocolResult* result = nullptr;
  host::PictureNotes notes;
  std::size_t part = 0;  // calls noted so far: part, call
  std::size_t call = 0;
  std::vector<PictureRead>* out = nullptr;
  bool hold = false;          // hold a stream over the close
  BlockFile* held = nullptr;  // that stream, once opened
  AfterClose* after_close = nullptr;
};

void ReadNewPictures(void* context, const host::EntryTable& table, BlockFile* file, XlProc* proc) {
  auto* reads = static_cast<PictureReads*>(context);
  const auto& parts = reads->result->recorder.parts;
  for (; reads->part < parts.size(); ++reads->part, reads->call = 0) {
    const auto& calls = parts[reads->part].calls;
    for (; reads->call < calls.size(); ++reads->call)
      host::PictureNotesCall(&reads->notes, calls[reads->call], nullptr);
    if (reads->part + 1 == parts.size()) break;  // its part goes on
  }
  for (; reads->notes.read < reads->notes.places.size(); ++reads->notes.read) {
    const host::PicturePlace& place = reads->notes.places[reads->notes.read];
    PictureRead& read = reads->out->emplace_back();
    read.blip = place.blip_length != 0;
    read.whole = host::ReadPictureTwice(table, file, proc, place.offset, place.blip_length,
                                        &read.first, &read.second);
    if (!reads->hold || reads->held != nullptr) continue;
    reads->held = host::PictureOpen(table, file, proc, place.offset, place.blip_length);
    if (reads->held == nullptr) continue;
    std::array<uint8_t, kHeldBytes> bytes{};
    reads->after_close->held = true;
    reads->after_close->first_read =
        reads->held->read(reads->held, bytes.data(), kHeldBytes, &reads->after_close->first_got);
  }
}

// The held stream, used after VwStreamClose and then closed.
void UseAfterClose(void* context, const host::EntryTable&, BlockFile*, XlProc*) {
  auto* reads = static_cast<PictureReads*>(context);
  BlockFile* stream = reads->held;
  if (stream == nullptr) return;
  reads->held = nullptr;
  AfterClose& after = *reads->after_close;
  std::array<uint8_t, 64> bytes{};
  after.read = stream->read(stream, bytes.data(), bytes.size(), &after.read_got);
  after.seek_start = stream->seek(stream, kBlockSeekSet, 0);
  after.seek_end = stream->seek(stream, kBlockSeekEnd, 0);
  after.tell = stream->tell(stream, &after.told);
  after.info = stream->info(stream, 0, bytes.data());
  after.close = stream->close(stream);
}

// One run of `input` with an instance, recorder and file handle of its own;
// with `hold`, a picture stream held over the close.
Outcome RunAlongside(const host::EntryTable& table, const Input& input, bool hold) {
  Outcome outcome{std::make_unique<host::ProtocolResult>(), {}, {}};
  host::Script script;
  script.keep_lines = false;
  script.checkpoints = {{kCheckpointCounted, kStopEvery, 1}, {kCheckpointChart, kStopEvery, 1}};
  host::ProtocolOptions options;
  options.file_id = input.file_id;
  options.save_at_stops = options.restore_at_stops = options.scramble_before_restore = true;
  PictureReads reads{outcome.result.get(), {},   0,       0,
                     &outcome.pictures,    hold, nullptr, &outcome.after_close};
  options.section_done = &ReadNewPictures;
  options.section_done_context = &reads;
  options.closed = &UseAfterClose;
  options.closed_context = &reads;
  host::MemFile mem;
  host::MemFileInit(&mem, input.bytes);
  host::ProtocolRun(table, &mem.file, options, script, outcome.result.get());
  if (reads.held != nullptr) reads.held->close(reads.held);  // the close was never reached
  return outcome;
}

// ---------------------------------------------------------------------------
// Comparison

std::string CallText(const host::RecordedCall& call) {
  std::string text = testing_support::Brief(call);
  if (call.handed_out != 0) text += " -> " + std::to_string(call.handed_out);
  if (call.id == kSoCheckpoint) text += " answered " + std::to_string(call.answer);
  if (!call.units.empty()) text += " " + std::to_string(call.units.size()) + " units";
  if (!call.value.empty()) text += " " + std::to_string(call.value.size()) + " value bytes";
  return text;
}

bool SameCall(const host::RecordedCall& a, const host::RecordedCall& b) {
  return a.id == b.id && a.word_count == b.word_count && a.words == b.words &&
         a.handed_out == b.handed_out && a.answer == b.answer && a.repeat == b.repeat &&
         a.units == b.units && a.value == b.value;
}

bool SameSection(const host::SectionResult& a, const host::SectionResult& b) {
  return a.section_code == b.section_code && a.tell_code == b.tell_code && a.reads == b.reads &&
         a.last_read == b.last_read && a.stops == b.stops && a.ended == b.ended;
}

std::string AfterCloseText(const AfterClose& after) {
  return "before the close read " + std::to_string(after.first_read) + " (" +
         std::to_string(after.first_got) + " bytes); after it read " + std::to_string(after.read) +
         " (" + std::to_string(after.read_got) + " bytes), seek " +
         std::to_string(after.seek_start) + " and " + std::to_string(after.seek_end) + ", tell " +
         std::to_string(after.tell) + ", info " + std::to_string(after.info) + ", close " +
         std::to_string(after.close);
}

// The first difference between a run alone and the same file's threaded run.
std::string Difference(const Outcome& alone, const Outcome& threaded) {
  const host::ProtocolResult& a = *alone.result;
  const host::ProtocolResult& b = *threaded.result;
  if (a.errors != b.errors)
    return std::to_string(a.errors.size()) + " protocol errors alone, " +
           std::to_string(b.errors.size()) + " threaded" +
           (b.errors.empty() ? "" : ", first: " + b.errors.front());
  if (a.open_code != b.open_code)
    return "open answered " + std::to_string(a.open_code) + " alone, " +
           std::to_string(b.open_code) + " threaded";
  if (a.recorder.aborted != b.recorder.aborted ||
      a.recorder.abort_reason != b.recorder.abort_reason)
    return "the abort differs";
  if (a.saves != b.saves || a.restores != b.restores)
    return std::to_string(a.restores) + " restores alone, " + std::to_string(b.restores) +
           " threaded";
  const auto& pa = a.recorder.parts;
  const auto& pb = b.recorder.parts;
  for (std::size_t p = 0; p < std::min(pa.size(), pb.size()); ++p) {
    const auto& ca = pa[p].calls;
    const auto& cb = pb[p].calls;
    for (std::size_t i = 0; i < std::min(ca.size(), cb.size()); ++i)
      if (!SameCall(ca[i], cb[i]))
        return pa[p].label + ", call " + std::to_string(i) + ": alone " + CallText(ca[i]) +
               ", threaded " + CallText(cb[i]);
    if (ca.size() != cb.size())
      return pa[p].label + ": " + std::to_string(ca.size()) + " calls alone, " +
             std::to_string(cb.size()) + " threaded";
  }
  if (pa.size() != pb.size())
    return std::to_string(pa.size()) + " parts alone, " + std::to_string(pb.size()) + " threaded";
  for (std::size_t s = 0; s < std::min(a.sections.size(), b.sections.size()); ++s)
    if (!SameSection(a.sections[s], b.sections[s]))
      return "section " + std::to_string(s + 1) + ": alone section " +
             std::to_string(a.sections[s].section_code) + " tell " +
             std::to_string(a.sections[s].tell_code) + " reads " +
             std::to_string(a.sections[s].reads) + " last " +
             std::to_string(a.sections[s].last_read) + ", threaded section " +
             std::to_string(b.sections[s].section_code) + " tell " +
             std::to_string(b.sections[s].tell_code) + " reads " +
             std::to_string(b.sections[s].reads) + " last " +
             std::to_string(b.sections[s].last_read);
  if (a.sections.size() != b.sections.size()) return "the section counts differ";
  if (alone.pictures.size() != threaded.pictures.size())
    return std::to_string(alone.pictures.size()) + " pictures read alone, " +
           std::to_string(threaded.pictures.size()) + " threaded";
  for (std::size_t i = 0; i < alone.pictures.size(); ++i)
    if (!(alone.pictures[i] == threaded.pictures[i]))
      return "picture " + std::to_string(i) + ": " +
             std::to_string(alone.pictures[i].first.size()) + " bytes alone, " +
             std::to_string(threaded.pictures[i].first.size()) + " threaded";
  if (threaded.after_close.held && !(threaded.after_close == alone.after_close))
    return "the stream held over the close: " + AfterCloseText(threaded.after_close) +
           " threaded, " + AfterCloseText(alone.after_close) + " alone";
  return {};
}

// ---------------------------------------------------------------------------
// Roads

// Every road the inputs must take between them, as the runs alone show it.
constexpr const char* kRoads[] = {"BIFF2 worksheet", "BIFF3 worksheet", "BIFF4 worksheet",
                                  "BIFF5 workbook",  "BIFF8 workbook",  "chart sheet",
                                  "embedded chart",  "chart file",      "BLIP picture",
                                  "IMDATA picture",  "properties",      "an abort"};

// The roads one run took: its file's kind, its chart sections' kinds, its
// pictures' kinds, document properties (with the character sets their code
// pages gave, into `charsets`) and an abort.
void NoteRoads(const Input& input, const Outcome& run, std::set<std::string>* roads,
               std::set<uint32_t>* charsets) {
  const auto& parts = run.result->recorder.parts;
  bool cells = false;
  bool properties = false;
  std::set<uint32_t> doc_charsets;
  for (const host::TracePart& part : parts) {
    host::ViewChart chart;
    for (const host::RecordedCall& call : part.calls) {
      host::ViewChartStep(call, &chart);
      if (call.id == kSoCheckpoint && call.words[0] == kCheckpointCounted) cells = true;
      if (call.id == kSoOpenTag && call.words[0] == kPropertyTagClass) properties = true;
      if (call.id == kSoSetDocCharset) doc_charsets.insert(call.words[0]);
    }
    if (chart.present) roads->insert(host::ViewChartKind(chart));
  }
  constexpr std::pair<uint16_t, const char*> kFiles[] = {{1405, "BIFF2 worksheet"},
                                                         {1415, "BIFF3 worksheet"},
                                                         {1419, "BIFF4 worksheet"},
                                                         {1424, "BIFF5 workbook"},
                                                         {1438, "BIFF8 workbook"}};
  for (const auto& [id, road] : kFiles)
    if (input.file_id == id && cells) roads->insert(road);
  for (const PictureRead& read : run.pictures)
    roads->insert(read.blip ? "BLIP picture" : "IMDATA picture");
  if (properties) {
    roads->insert("properties");
    charsets->insert(doc_charsets.begin(), doc_charsets.end());
  }
  if (run.result->recorder.aborted) roads->insert("an abort");
}

// The count the test declared to ctest (PROCESSORS); 0 when absent or not a
// whole number from 1.
unsigned DeclaredThreads() {
  const char* text = std::getenv("XL_TEST_THREADS");
  if (text == nullptr) return 0;
  char* end = nullptr;
  const unsigned long n = std::strtoul(text, &end, 10);
  return *end == '\0' && n >= 1 && n <= 64 ? static_cast<unsigned>(n) : 0;
}

// Runs `work(t)` for t = 0 .. n-1 in n threads released together.
template <class Work>
void InThreads(unsigned n, Work work) {
  std::latch start(n);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < n; ++t)
    threads.emplace_back([&start, &work, t] {
      start.arrive_and_wait();
      work(t);
    });
  for (std::thread& thread : threads) thread.join();
}

TEST(InstancesSideBySide, EveryThreadSendsWhatTheFileSendsAlone) {
  const unsigned n = DeclaredThreads();
  ASSERT_NE(n, 0u) << "XL_TEST_THREADS must give the thread count the test declares to ctest";
  host::EntryTable table;
  std::vector<std::string> table_errors;
  ASSERT_TRUE(host::ProtocolGetTable(&VwGetRtns, 29, &table, &table_errors));

  std::vector<Input> inputs = HandBuiltInputs();
  std::size_t shared = inputs.size() - 3;  // the hand-built BIFF8 pictures
  inputs.push_back(FileInput(XL_SOURCE_DIR, kDamagedFile));
  const fs::path corpus = XL_CORPUS_DIR;
  std::vector<std::string> missing;
  for (const char* name : kCorpusFiles) {
    if (!fs::is_regular_file(corpus / name)) {
      missing.push_back(name);
      continue;
    }
    if (std::string(name) == kSharedCorpusFile) shared = inputs.size();
    inputs.push_back(FileInput(corpus, name));
  }
  if (!missing.empty())
    std::printf("%zu corpus files absent (first %s): the hand-built inputs stand in\n",
                missing.size(), missing.front().c_str());

  // Round 1: the inputs dealt out round the threads, before any run alone,
  // so that nothing a first run might set up process-wide is there yet.
  std::vector<Outcome> dealt(inputs.size());
  InThreads(n, [&](unsigned t) {
    for (std::size_t i = t; i < inputs.size(); i += n)
      dealt[i] = RunAlongside(table, inputs[i], true);
  });

  std::vector<Outcome> alone;
  std::size_t aborted = 0;
  std::size_t pictures = 0;
  std::size_t held = 0;
  std::set<std::string> roads;
  std::set<uint32_t> charsets;
  for (const Input& input : inputs) {
    alone.push_back(RunAlongside(table, input, true));
    NoteRoads(input, alone.back(), &roads, &charsets);
    const host::ProtocolResult& result = *alone.back().result;
    EXPECT_TRUE(result.errors.empty()) << input.name << ": " << result.errors.front();
    EXPECT_EQ(result.recorder.aborted, input.aborts) << input.name;
    aborted += result.recorder.aborted;
    pictures += alone.back().pictures.size();
    for (const PictureRead& read : alone.back().pictures)
      EXPECT_TRUE(read.whole) << input.name << ": a picture was not read whole";
    const AfterClose& after = alone.back().after_close;
    EXPECT_EQ(after.held, !alone.back().pictures.empty()) << input.name;
    if (!after.held) continue;
    ++held;
    EXPECT_TRUE(after.first_read == 0 && after.first_got > 0)
        << input.name << ": the held stream delivered nothing before the close";
    EXPECT_TRUE(after == ExpectedAfterClose(after))
        << input.name << ": the stream held over the close answered " << AfterCloseText(after)
        << "; after the close only close may answer 0";
  }
  std::printf(
      "%zu inputs, %zu roads, %zu pictures, %zu streams held over the close, properties in %zu "
      "character sets, %zu aborted, %u threads\n",
      inputs.size(), roads.size(), pictures, held, charsets.size(), aborted, n);
  EXPECT_GT(pictures, 0u);
  if (missing.empty()) {
    for (const char* road : kRoads)
      EXPECT_TRUE(roads.count(road) != 0) << "no input takes the road: " << road;
    EXPECT_GE(charsets.size(), 3u) << "the properties came in too few character sets";
  }
  for (std::size_t i = 0; i < inputs.size(); ++i)
    EXPECT_EQ(Difference(alone[i], dealt[i]), "") << inputs[i].name << " (round 1)";

  // Round 2: every thread on one file in one read-only buffer; thread 0
  // holds a picture stream over its close while the others read on.
  std::vector<Outcome> same(n);
  InThreads(n, [&](unsigned t) { same[t] = RunAlongside(table, inputs[shared], t == 0); });
  EXPECT_TRUE(same[0].after_close.held) << inputs[shared].name << " (round 2)";
  for (unsigned t = 0; t < n; ++t)
    EXPECT_EQ(Difference(alone[shared], same[t]), "")
        << inputs[shared].name << " (round 2, thread " << t << ")";
}

}  // namespace
