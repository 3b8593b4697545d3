// Tests of the recorder's sink and the incremental view: a run whose calls
// are handed over one by one gives the same trace lines and the same view
// as a run that keeps every call, whatever the call cap, with empty runs
// folded or not.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "filter/frame/entry_points.h"
#include "host/mem_file.h"
#include "host/protocol.h"
#include "host/recording_host.h"
#include "host/trace_view.h"
#include "tests/support/biff_writer_sample.h"

namespace {

// The tests send the same calls to two recorders, one that keeps them and one that hands each to a
// sink, and expect equal results. On the sink side OnCall and OnPart extend the trace text and
// feed a ViewBuilder, which calls back into OnSection, OnCell and OnSectionEnd to collect sections
// in Received. The kept side gets its view from ViewBuild, and the two are compared as JSON and as
// text. Received's result and builder must be set before the calls start, and ViewBuilderFinish
// must run before the comparison.
host::EntryTable FilterTable() {
  std::vector<std::string> errors;
  host::EntryTable table;
  EXPECT_TRUE(host::ProtocolGetTable(&VwGetRtns, 29, &table, &errors));
  return table;
}

// What a sink received: the trace as the viewer prints it, and the view.
struct Received {
  // Must point at the result the run is filling, since OnPart reads the charset through it while
  // the run is still going.
  const host::ProtocolResult* result = nullptr;
  // Starts with the open's heading so that the text can equal KeptTrace, which writes a heading
  // for every part; OnPart adds the later ones.
  std::string trace = "== open\n";
  std::vector<host::ViewSection> sections;
  host::ViewBuilder builder;
};

// A call may come without a trace line; it still goes to the builder, so the view does not depend
// on lines being made.
void OnCall(void* context, const host::RecordedCall& call, const std::string* line) {
  auto* got = static_cast<Received*>(context);
  if (line != nullptr) got->trace += *line + "\n";
  host::ViewBuilderCall(&got->builder, call);
}

void OnPart(void* context, const std::string& label) {
  auto* got = static_cast<Received*>(context);
  got->trace += "== " + label + "\n";
  host::ViewBuilderPart(&got->builder, label, got->result->info.charset);
}

void OnSection(void* context, const host::ViewSection& section) {
  static_cast<Received*>(context)->sections.push_back(section);
}

void OnCell(void* context, const host::ViewCell& cell) {
  auto* got = static_cast<Received*>(context);
  // Calling back() on an empty vector is undefined, so the check has to return first; it leaves
  // this callback only, not the test.
  ASSERT_FALSE(got->sections.empty()) << "a cell outside a section";
  got->sections.back().cells.push_back(cell);
}

// The section passed at the end replaces the copy stored at its begin, but it carries no cells.
// Its cell_count is therefore checked against the cells OnCell gathered, and those are put back
// after the assignment.
void OnSectionEnd(void* context, const host::ViewSection& section) {
  ASSERT_FALSE(static_cast<Received*>(context)->sections.empty()) << "an end without a begin";
  host::ViewSection& kept = static_cast<Received*>(context)->sections.back();
  EXPECT_TRUE(section.cells.empty()) << "a builder hands out no cells with the section";
  EXPECT_EQ(section.cell_count, kept.cells.size());
  // Moved aside first, because assigning the section with its empty cell list would wipe them.
  std::vector<host::ViewCell> cells = std::move(kept.cells);
  kept = section;
  kept.cells = std::move(cells);
}

std::string KeptTrace(const host::Recorder& rec) {
  std::string trace;
  for (const host::TracePart& part : rec.parts) {
    trace += "== " + part.label + "\n";
    for (const std::string& line : part.lines) trace += line + "\n";
  }
  return trace;
}

TEST(CallSink, HandsOverWhatAKeepingRecorderKeeps) {
  const fixture::Bytes file = fixture::SampleWorkbookFile();
  for (const bool fold : {false, true}) {
    SCOPED_TRACE(fold ? "empty runs folded" : "every call");
    host::Script script;
    script.fold_empty_runs = fold;
    // Lines are kept only in the unfolded pass, the one pass that compares traces; the folded pass
    // compares views alone.
    script.keep_lines = !fold;
    host::ProtocolOptions options;
    options.file_id = 1438;

    auto kept = std::make_unique<host::ProtocolResult>();
    host::MemFile mem;
    host::MemFileInit(&mem, file);
    host::ProtocolRun(FilterTable(), &mem.file, options, script, kept.get());
    ASSERT_EQ(kept->open_code, 0);
    ASSERT_TRUE(kept->errors.empty()) << kept->errors[0];

    auto handed = std::make_unique<host::ProtocolResult>();
    auto got = std::make_unique<Received>();
    got->result = handed.get();
    host::ViewBuilderInit(&got->builder, 0,
                          host::ViewSink{&OnSection, &OnCell, &OnSectionEnd, got.get()});
    script.sink = host::CallSink{&OnCall, &OnPart, got.get()};
    // The first section is checked below to have more than three cells, so a view cut down to
    // three calls per part could not match.
    script.max_calls_per_part = 3;  // no cap for a recorder that keeps nothing
    // Set up afresh so that the second run starts from the same file state as the first.
    host::MemFileInit(&mem, file);
    host::ProtocolRun(FilterTable(), &mem.file, options, script, handed.get());
    host::ViewBuilderFinish(&got->builder);
    EXPECT_TRUE(handed->errors.empty()) << handed->errors[0];
    // Shows that the sink was the only source of the streamed view.
    for (const host::TracePart& part : handed->recorder.parts) EXPECT_TRUE(part.calls.empty());

    const std::vector<host::ViewSection> view =
        host::ViewBuild(kept->recorder, kept->info.charset, 0);
    // Two empty views would compare equal, so the sample must give real content first.
    ASSERT_GT(view.size(), 1u);
    EXPECT_GT(view[0].cells.size(), 3u);
    EXPECT_EQ(host::ViewJson(got->sections), host::ViewJson(view));
    EXPECT_EQ(host::ViewText(got->sections), host::ViewText(view));
    if (!fold) {
      EXPECT_EQ(got->trace, KeptTrace(kept->recorder));
    }
  }
}

// Cells the open sends, before the first section, belong to no section:
// the streamed and the kept view both drop them, whether the open ended
// its cell or left it open for the first section's calls.
struct OpenCalls {
  const char* name;
  void (*play)(SoUser u1, SoUser u2);
};

void OpenTextCell(SoUser u1, SoUser u2) {
  host::RecordSoBeginTextCell(0, 0, 0, u1, u2);
  host::RecordSoEmitChar('x', u1, u2);
  host::RecordSoEmitControl(13, u1, u2);
}

// Without the closing control 13 the cell is still open when section 1 begins, so its x could run
// into the section's first cell.
void OpenTextLeftOpen(SoUser u1, SoUser u2) {
  host::RecordSoBeginTextCell(0, 0, 0, u1, u2);
  host::RecordSoEmitChar('x', u1, u2);
}

void OpenValueCell(SoUser u1, SoUser u2) {
  host::RecordSoBeginValueCell(0, 0, 0, u1, u2);
  host::RecordSoSetAttribute(145, 3, 255, 0, u1, u2);
}

// The open's calls come before RecorderBeginPart, which is what places them outside any section.
// RecorderFlush follows the last call, as there is no ProtocolRun here to end the recording.
void Play(host::Recorder* rec, const OpenCalls& open) {
  const SoUser u1 = host::RecorderUser1(rec);
  const SoUser u2 = host::RecorderUser2(rec);
  open.play(u1, u2);
  host::RecorderBeginPart(rec, "section 1");
  host::RecordSoBeginTextCell(0, 0, 0, u1, u2);
  host::RecordSoEmitChar('y', u1, u2);
  host::RecordSoEmitControl(13, u1, u2);
  host::RecordSoSetAttribute(145, 3, 255, 0, u1, u2);
  host::RecorderFlush(rec);
}

TEST(CallSink, DropsTheOpensCells) {
  const OpenCalls cases[] = {
      {"a text cell", &OpenTextCell},
      {"a text cell left open", &OpenTextLeftOpen},
      {"a value cell", &OpenValueCell},
  };
  for (const OpenCalls& open : cases) {
    SCOPED_TRACE(open.name);
    auto kept = std::make_unique<host::Recorder>();
    host::RecorderInit(kept.get(), host::Script{});
    Play(kept.get(), open);
    const std::vector<host::ViewSection> view = host::ViewBuild(*kept, 0, 0);

    // No protocol run fills this result; it is there because OnPart reads a charset through it.
    host::ProtocolResult result;
    auto got = std::make_unique<Received>();
    got->result = &result;
    host::ViewBuilderInit(&got->builder, 0,
                          host::ViewSink{&OnSection, &OnCell, &OnSectionEnd, got.get()});
    host::Script script;
    script.sink = host::CallSink{&OnCall, &OnPart, got.get()};
    auto handed = std::make_unique<host::Recorder>();
    host::RecorderInit(handed.get(), script);
    Play(handed.get(), open);
    host::ViewBuilderFinish(&got->builder);

    ASSERT_EQ(view.size(), 1u);
    EXPECT_EQ(view[0].cell_count, 1u);
    ASSERT_EQ(view[0].cells.size(), 1u);
    // An x carried over from the open would show here as different text, or above as a second
    // cell.
    EXPECT_EQ(view[0].cells[0].text, "y");
    EXPECT_EQ(view[0].cells[0].column, 0u);
    EXPECT_EQ(host::ViewJson(got->sections), host::ViewJson(view));
    EXPECT_EQ(host::ViewText(got->sections), host::ViewText(view));
  }
}

}  // namespace
