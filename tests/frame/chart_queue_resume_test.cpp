// Positions saved in one instance and restored into another that opened the
// same file afresh, or into one that read the whole file and goes back. The
// embedded-chart queue, the sheet's name and its hyperlink list, the palette
// table and the font and XF tables of the header phase live outside the
// saved regions, so such an instance must find them again; every
// restored run must send the calls, word for word and with the same text,
// that the first run sent from there, and end with the same queue.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/common/so_attributes.h"
#include "core/common/so_codes.h"
#include "core/common/vw_entry.h"
#include "filter/frame/base/xl_proc.h"
#include "host/recording_host.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_drawing.h"
#include "tests/support/biff_writer_formats.h"
#include "tests/support/biff_writer_objects.h"
#include "tests/support/corpus_run.h"
#include "tests/support/filter_run.h"

namespace {

using fixture::Biff;
using fixture::BofType;
using fixture::Records;

constexpr uint16_t kChart = 5;
constexpr uint16_t kHidden = 0x0100;
constexpr int kMaxSteps = 400;

fixture::Record Cell(uint16_t row, uint16_t column) {
  return fixture::Rk(row, column, 15, fixture::RkInt(row * 10 + column + 1));
}

fixture::Record ChartObj(uint16_t row, uint16_t flags = 0) {
  return fixture::Obj5(kChart, flags, {1, 0, row, 0, 2, 0, static_cast<uint16_t>(row + 1), 0}, {},
                       10);
}

// An OBJ of a chart and its substream.
Records Chart(Biff version, uint16_t row, uint16_t flags = 0) {
  return fixture::Join({{ChartObj(row, flags)}, fixture::EmbeddedChart(version)});
}

struct Step {
  bool section;                             // VwStreamSection, else VwStreamRead
  std::vector<uint8_t> data, section_data;  // the regions just before the step
  uint32_t next_handle;                     // the host's next string handle then
  std::vector<std::string> trace;           // the calls the step sends (Described)
  std::vector<host::RecordedCall> calls;    // and as recorded
};

// The calls of a step as Trace gives them, then the text of each call that
// copies units (registered strings such as sheet names, font names, runs of
// characters), so that the right words with the wrong text differ too.
std::vector<std::string> Described(const std::vector<host::RecordedCall>& calls) {
  std::vector<std::string> out = testing_support::Trace(calls);
  for (const host::RecordedCall& call : calls) {
    if (call.units.empty()) continue;
    std::string text = testing_support::Brief(call) + " units";
    for (const uint32_t unit : call.units) text += ' ' + std::to_string(unit);
    out.push_back(text);
  }
  return out;
}

std::vector<uint8_t> Region(void* (*get)(void*, XlProc*), std::size_t size, XlProc* proc) {
  std::vector<uint8_t> out(size);
  (void)get(out.data(), proc);
  return out;
}

void RunStep(const Step& step, testing_support::FilterRun* run) {
  if (step.section) {
    run->Section();
  } else {
    run->Read();
  }
}

// Copies the regions saved before `step` into `run`'s instance as a host
// does. Handles are the host's own: the host goes on handing them out where
// the host of the first run was, so the calls compare word for word. A
// read re-seeks by itself; before a section start the host seeks.
void RestoreBefore(Step* step, testing_support::FilterRun* run) {
  run->rec.next_handle = step->next_handle;
  VwSetData(step->data.data(), run->proc);
  VwSetSectionData(step->section_data.data(), run->proc);
  if (step->section) VwStreamSeek(&run->mem.file, run->proc);
}

// The run as a host makes it, as sections and reads: a read follows a read
// until the section ends (checkpoint 3), then the next section starts; the
// run ends with the file (checkpoint 2), an abort, or after `max_steps`.
std::vector<Step> Uninterrupted(testing_support::FilterRun* run, int max_steps = kMaxSteps) {
  std::vector<Step> steps;
  bool section_next = true;
  for (int i = 0; i < max_steps; ++i) {
    Step step;
    step.section = section_next;
    step.data = Region(&VwGetData, xl::kXlDataSize, run->proc);
    step.section_data = Region(&VwGetSectionData, xl::kXlSectionDataSize, run->proc);
    step.next_handle = run->rec.next_handle;
    run->rec.end_of_section = false;
    RunStep(step, run);
    step.trace = Described(run->Calls());
    step.calls = run->Calls();
    steps.push_back(step);
    if (run->rec.end_of_file || run->rec.aborted) break;
    section_next = run->rec.end_of_section;
  }
  return steps;
}

struct ResumeCase {
  const char* name;
  fixture::Bytes file;
  uint16_t file_id;
  std::size_t charts;  // chart sections the file gives
};

void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }

fixture::Bytes Workbook5(const std::vector<Records>& sheets) {
  return fixture::Stream(fixture::Workbook(Biff::k5, sheets));
}

fixture::Bytes Workbook8(const std::vector<Records>& sheets) {
  return fixture::Stream(fixture::Workbook(Biff::k8, sheets));
}

// A BIFF8 HLINK of the cell (row, 0) to `url`: the cell range, the
// standard link's class id, stream version 2, flags (a moniker), the URL
// moniker's class id and its byte count, the UTF-16 URL with its zero.
fixture::Record Link(uint16_t row, std::u16string_view url) {
  const fixture::Bytes link_id = {0xd0, 0xc9, 0xea, 0x79, 0xf9, 0xba, 0xce, 0x11,
                                  0x8c, 0x82, 0x00, 0xaa, 0x00, 0x4b, 0xa9, 0x0b};
  fixture::Bytes url_id = link_id;
  url_id[0] = 0xe0;
  const auto bytes = static_cast<uint32_t>((url.size() + 1) * 2);
  return fixture::rec(
      0x01B8, fixture::Cat({fixture::U16(row), fixture::U16(row), fixture::U16(0), fixture::U16(0),
                            link_id, fixture::U32(2), fixture::U32(1), url_id, fixture::U32(bytes),
                            fixture::Chars16(url), fixture::U16(0)}));
}

// A BIFF8 chart: its drawing (an anchored shape), its OBJ and its substream.
Records Chart8(uint16_t row) {
  return fixture::Join({{fixture::Shape(std::nullopt, 0, row), fixture::Obj8(kChart)},
                        fixture::EmbeddedChart(Biff::k8)});
}

// What the header phase keeps for the cells and chart texts: a PALETTE of
// 56 colours, fonts of a palette colour and of a double-byte character
// set, a date format and cell XFs that name them. Into an instance that
// opened the file afresh, a restored position past the header phase must
// bring the font table, the XF formats and the palette table back.
fixture::Record Palette56() {
  fixture::Bytes data = fixture::U16(56);
  for (uint8_t i = 0; i < 56; ++i) {
    const fixture::Bytes rgb = {static_cast<uint8_t>(i * 4), 0x40, static_cast<uint8_t>(255 - i),
                                0};
    data.insert(data.end(), rgb.begin(), rgb.end());
  }
  return fixture::rec(0x0092, data);
}

// FONT of the BIFF5/BIFF8 layout: height, flags, colour, weight,
// escapement, underline, family, character-set byte, reserved, the name's
// length, in BIFF8 its option byte, then the 8-bit name.
fixture::Record Font58(Biff version, uint16_t color, uint8_t charset_byte) {
  return fixture::rec(
      0x0031, fixture::Cat({fixture::U16(200), fixture::U16(0), fixture::U16(color),
                            fixture::U16(400), fixture::U16(0), fixture::U8(0), fixture::U8(0),
                            fixture::U8(charset_byte), fixture::U8(0), fixture::U8(5),
                            version == Biff::k8 ? fixture::U8(0) : fixture::Bytes{},
                            fixture::Chars8("Arial")}));
}

// A cell XF of the BIFF5 layout (font, format, type word, 10 bytes) or of
// the BIFF4 one (font byte, format byte, type word, 8 bytes).
fixture::Record CellXf(Biff version, uint16_t font, uint16_t format) {
  if (version == Biff::k4) {
    return fixture::rec(0x0443, fixture::Cat({fixture::U8(static_cast<uint8_t>(font)),
                                              fixture::U8(static_cast<uint8_t>(format)),
                                              fixture::U16(0), fixture::Fill(8)}));
  }
  return fixture::rec(0x00E0, fixture::Cat({fixture::U16(font), fixture::U16(format),
                                            fixture::U16(0), fixture::Fill(10)}));
}

// FORMAT 164 "yyyy-mm-dd" (BIFF4 and BIFF5: the index word, then an 8-bit
// code behind its length byte).
fixture::Record DateFormat() {
  return fixture::rec(
      0x041E, fixture::Cat({fixture::U16(164), fixture::U8(10), fixture::Chars8("yyyy-mm-dd")}));
}

// RSTRING of BIFF5: row, column 0, XF, length, 8-bit text, the run count
// byte, then runs of {first character, font} bytes.
fixture::Record RString5(uint16_t row, uint16_t xf, std::string_view text,
                         const fixture::Bytes& runs) {
  return fixture::rec(
      0x00D6, fixture::Cat({fixture::U16(row), fixture::U16(0), fixture::U16(xf),
                            fixture::U16(static_cast<uint16_t>(text.size())), fixture::Chars8(text),
                            fixture::U8(static_cast<uint8_t>(runs.size() / 2)), runs}));
}

// The globals of a formatted BIFF5 workbook: fonts 0 to 3 and 5 (1: colour
// 20 of the palette, 2: character-set byte 134, 5: colour 9), the date
// format, XFs 0 to 15 on font 0 and XFs 16 (the date), 17 (font 1) and 18
// (font 2).
Records Formatted5Globals() {
  Records out = {fixture::Codepage(936),        Palette56(),
                 Font58(Biff::k5, 0x7FFF, 0),   Font58(Biff::k5, 20, 0),
                 Font58(Biff::k5, 0x7FFF, 134), Font58(Biff::k5, 0x7FFF, 0),
                 Font58(Biff::k5, 9, 0),        DateFormat()};
  for (int i = 0; i < 16; ++i) out.push_back(CellXf(Biff::k5, 0, 0));
  for (const Records xfs = {CellXf(Biff::k5, 0, 164), CellXf(Biff::k5, 1, 0),
                            CellXf(Biff::k5, 2, 0)};
       const fixture::Record& xf : xfs) {
    out.push_back(xf);
  }
  return out;
}

// A formatted BIFF8 workbook: UTF-16 fonts, the palette, a date format,
// and a shared string with runs in coloured fonts.
Records Formatted8Globals() {
  Records out = {Palette56(),
                 Font58(Biff::k8, 0x7FFF, 0),
                 Font58(Biff::k8, 20, 0),
                 Font58(Biff::k8, 0x7FFF, 134),
                 Font58(Biff::k8, 0x7FFF, 0),
                 Font58(Biff::k8, 9, 0),
                 fixture::Format8(164, u"yyyy-mm-dd")};
  for (int i = 0; i < 16; ++i) out.push_back(fixture::Xf8(0, 0, i < 15));
  out.push_back(fixture::Xf8(0, 164, false));
  out.push_back(fixture::Xf8(1, 0, false));
  const Records sst = fixture::Sst({{u"abcdef", false, {{0, 1}, {2, 5}, {4, 2}}}, {u"plain"}});
  out.insert(out.end(), sst.begin(), sst.end());
  return out;
}

// FONT of the BIFF3/BIFF4 layout: height, flags, colour, then the name.
fixture::Record Font34(uint16_t color) {
  return fixture::rec(0x0231, fixture::Cat({fixture::U16(200), fixture::U16(0), fixture::U16(color),
                                            fixture::U8(5), fixture::Chars8("Arial")}));
}

// The counts are the charts the walker and the read loop queue: the walker
// every chart substream ahead of the first record that begins the content
// (a cell, a blank, a shown object), the read loop those behind it but the
// one right behind a hidden chart's OBJ.
std::vector<ResumeCase> ResumeCases() {
  const Records one_chart = fixture::Join(
      {{fixture::Dimensions(Biff::k5, 0, 2, 0, 1), Cell(0, 0)}, Chart(Biff::k5, 0), {Cell(1, 0)}});
  const Records plain = {fixture::Dimensions(Biff::k5, 0, 2, 0, 1), Cell(0, 0), Cell(1, 0)};
  // Behind the first cell: a hidden chart between shown ones.
  const Records many = fixture::Join({{fixture::Dimensions(Biff::k5, 0, 3, 0, 1), Cell(0, 0)},
                                      Chart(Biff::k5, 0),
                                      Chart(Biff::k5, 1, kHidden),
                                      Chart(Biff::k5, 1),
                                      {Cell(1, 0)},
                                      Chart(Biff::k5, 2),
                                      {Cell(2, 0)}});
  // Ahead of the first cell, a hidden chart and a substream without an OBJ:
  // nothing begins the content before the cell, so the walker queues both;
  // the read loop queues the one behind the cell.
  const Records ahead = fixture::Join({{fixture::Dimensions(Biff::k5, 0, 2, 0, 1)},
                                       Chart(Biff::k5, 0, kHidden),
                                       fixture::EmbeddedChart(Biff::k5),
                                       {Cell(0, 0)},
                                       Chart(Biff::k5, 1),
                                       {Cell(1, 0)}});
  // A shown chart's OBJ ahead of the first cell begins the content: the read
  // loop starts there, queues its chart, passes the hidden one by and
  // queues the last.
  const Records shown_first = fixture::Join({{fixture::Dimensions(Biff::k5, 0, 2, 0, 1)},
                                             Chart(Biff::k5, 0),
                                             Chart(Biff::k5, 1, kHidden),
                                             {Cell(0, 0)},
                                             Chart(Biff::k5, 1),
                                             {Cell(1, 0)}});
  // No cell at all: the walker queues the chart and passes the sheet by.
  const Records only_chart = fixture::Join(
      {{fixture::Dimensions(Biff::k5, 0, 0, 0, 0)}, fixture::EmbeddedChart(Biff::k5)});
  const Records sheet4 = fixture::Join({{fixture::Dimensions(Biff::k4, 0, 3, 0, 1), Cell(0, 0)},
                                        Chart(Biff::k4, 0),
                                        {Cell(1, 0)},
                                        Chart(Biff::k4, 1, kHidden),
                                        Chart(Biff::k4, 2),
                                        {Cell(2, 0)}});
  // Ahead of the first cell: the globals pass queues both charts, the
  // hidden one too; the read loop the one behind the cell.
  const Records sheet4_ahead = fixture::Join({{fixture::Dimensions(Biff::k4, 0, 2, 0, 1)},
                                              Chart(Biff::k4, 0, kHidden),
                                              fixture::EmbeddedChart(Biff::k4),
                                              {Cell(0, 0)},
                                              Chart(Biff::k4, 1),
                                              {Cell(1, 0)}});
  const Records sheet3_ahead = fixture::Join({{fixture::Dimensions(Biff::k3, 0, 2, 0, 1)},
                                              fixture::EmbeddedChart(Biff::k3),
                                              {Cell(0, 0), Cell(1, 0)},
                                              Chart(Biff::k3, 1)});
  // BIFF8: a substream ahead of everything, then a drawing that begins the
  // content; the read loop queues the charts behind it.
  const Records drawn8 = fixture::Join({{fixture::Dimensions(Biff::k8, 0, 2, 0, 1)},
                                        fixture::EmbeddedChart(Biff::k8),
                                        Chart8(0),
                                        {Cell(0, 0)},
                                        Chart8(1),
                                        {Cell(1, 0)}});
  const Records plain8 = {fixture::Dimensions(Biff::k8, 0, 1, 0, 1), Cell(0, 0)};
  // Dates, a run of coloured fonts, a label in a double-byte font; a chart
  // among them.
  const Records formatted5 = fixture::Join(
      {{fixture::Dimensions(Biff::k5, 0, 4, 0, 1), fixture::Rk(0, 0, 16, fixture::RkInt(40000)),
        RString5(1, 17, "abcdef",
                 fixture::Cat({fixture::U8(0), fixture::U8(1), fixture::U8(3), fixture::U8(5)}))},
       Chart(Biff::k5, 1),
       {fixture::Label5(2, 0, 18, "\xc4\xe3\xba\xc3"),
        fixture::Rk(3, 0, 16, fixture::RkInt(40001))}});
  const Records formatted8 = {fixture::Dimensions(Biff::k8, 0, 3, 0, 1),
                              fixture::Rk(0, 0, 16, fixture::RkInt(40000)),
                              fixture::LabelSst(1, 0, 17, 0), fixture::LabelSst(2, 0, 15, 1)};
  const Records formatted4 = {fixture::Codepage(1251),
                              Font34(0x7FFF),
                              Font34(20),
                              DateFormat(),
                              CellXf(Biff::k4, 0, 0),
                              CellXf(Biff::k4, 1, 0),
                              CellXf(Biff::k4, 1, 164),
                              Palette56(),
                              fixture::Dimensions(Biff::k4, 0, 2, 0, 1),
                              fixture::Rk(0, 0, 2, fixture::RkInt(40000)),
                              fixture::Rk(1, 0, 1, fixture::RkInt(7))};
  return {
      {"chart_in_first_sheet_then_plain_sheet", Workbook5({one_chart, plain}), 1424, 1},
      {"charts_on_several_sheets", Workbook5({one_chart, plain, many, ahead, shown_first}), 1424,
       9},
      {"many_charts_in_one_sheet", Workbook5({many}), 1424, 3},
      {"charts_ahead_of_the_first_cell", Workbook5({plain, ahead}), 1424, 3},
      {"shown_chart_object_begins_the_content", Workbook5({shown_first, plain}), 1424, 2},
      {"sheet_of_charts_only_between_sheets", Workbook5({one_chart, only_chart, plain}), 1424, 2},
      {"biff8_drawings", Workbook8({plain8, drawn8, plain8}), 1438, 3},
      {"biff4_sheet", fixture::Stream(fixture::Substream(Biff::k4, BofType::kWorksheet, sheet4)),
       1419, 2},
      {"biff4_chart_ahead_of_the_first_cell",
       fixture::Stream(fixture::Substream(Biff::k4, BofType::kWorksheet, sheet4_ahead)), 1419, 3},
      {"biff3_chart_ahead_of_the_first_cell",
       fixture::Stream(fixture::Substream(Biff::k3, BofType::kWorksheet, sheet3_ahead)), 1415, 2},
      {"formatted_biff5_sheets",
       fixture::Stream(fixture::Workbook(Biff::k5, {formatted5, plain}, Formatted5Globals())), 1424,
       1},
      {"formatted_biff8_sheet",
       fixture::Stream(fixture::Workbook(Biff::k8, {plain8, formatted8}, Formatted8Globals())),
       1438, 0},
      {"formatted_biff4_sheet",
       fixture::Stream(fixture::Substream(Biff::k4, BofType::kWorksheet, formatted4)), 1419, 0},
  };
}

class RestoreTest : public testing::TestWithParam<ResumeCase> {};

// The queue a run holds at its end, as {offset, section} pairs.
std::vector<std::pair<uint32_t, uint16_t>> HeldQueue(const XlProc* proc) {
  std::vector<std::pair<uint32_t, uint16_t>> queue;
  for (uint32_t i = 0; i < proc->Work.EmbeddedChartHeld; ++i) {
    const xl::EmbeddedChartEntry& entry = proc->Work.EmbeddedChartQueueBase[i];
    queue.emplace_back(entry.Offset, entry.Section);
  }
  return queue;
}

// A host that lets every read run to its section's end, and one that stops
// it at every position of a sheet (checkpoint 4) and after every chart
// record (checkpoint 10), so that every position the filter can be saved at
// is a step boundary.
host::Script Stops(bool everywhere) {
  host::Script script;
  if (everywhere) script.checkpoints = {{4, 1, 1}, {10, 1, 1}};
  return script;
}

TEST_P(RestoreTest, EveryPositionRestoredSendsTheCallsOfTheFirstRun) {
  const ResumeCase& c = GetParam();
  for (const bool everywhere : {false, true}) {
    SCOPED_TRACE(everywhere ? "stopped everywhere" : "reads run to the section's end");
    testing_support::FilterRun whole(c.file, Stops(everywhere));
    ASSERT_EQ(whole.Open(c.file_id), 0);
    std::vector<Step> steps = Uninterrupted(&whole);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(whole.proc->Data.EmbeddedChartCount, c.charts);
    EXPECT_EQ(whole.proc->Data.EmbeddedChartNext, c.charts) << "every queued chart was streamed";
    // Every position restored into a fresh instance, and, in turn, into one
    // instance that had run the whole file: a host that goes back.
    testing_support::FilterRun back(c.file, Stops(everywhere));
    ASSERT_EQ(back.Open(c.file_id), 0);
    (void)Uninterrupted(&back);
    for (const bool fresh_instance : {true, false}) {
      for (std::size_t from = 1; from < steps.size(); ++from) {
        std::optional<testing_support::FilterRun> fresh;
        if (fresh_instance) {
          fresh.emplace(c.file, Stops(everywhere));
          ASSERT_EQ(fresh->Open(c.file_id), 0);
        }
        testing_support::FilterRun& run = fresh_instance ? *fresh : back;
        RestoreBefore(&steps[from], &run);
        for (std::size_t i = from; i < steps.size(); ++i) {
          RunStep(steps[i], &run);
          ASSERT_EQ(Described(run.Calls()), steps[i].trace)
              << (fresh_instance ? "fresh instance" : "same instance") << ", restored before step "
              << from << ", step " << i;
        }
        // The queue found again is the one the walk built: the same BOFs,
        // each with the section it was met in.
        if (run.proc->Data.EmbeddedChartCount != 0) {
          EXPECT_EQ(HeldQueue(run.proc), HeldQueue(whole.proc)) << "restored before step " << from;
        }
      }
    }
    EXPECT_GT(steps.size(), c.charts * 2) << "a section and a read at least per chart";
  }
}

// A call line with the handle it names masked: a link tag's and a link
// attribute's handle, which another instance gets anew.
std::string MaskHandle(const std::string& line) {
  const bool tag = line.rfind("SoOpenTag(", 0) == 0;
  const bool link = line.rfind("SoSetAttribute(" + std::to_string(kSoAttrLink) + ",", 0) == 0;
  if (!tag && !link) return line;
  const std::size_t first = line.find(',');
  const std::size_t second =
      first == std::string::npos ? first : line.find_first_of(",)", first + 1);
  if (tag)
    return second == std::string::npos ? line
                                       : line.substr(0, first + 1) + "h" + line.substr(second);
  const std::size_t third =
      second == std::string::npos ? second : line.find_first_of(",)", second + 1);
  return third == std::string::npos ? line : line.substr(0, second + 1) + "h" + line.substr(third);
}

std::vector<std::string> Masked(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) out.push_back(MaskHandle(line));
  return out;
}

// Whether calls[i] starts the registration of a link with the host: the
// link's text, then its attribute block with the link attributes. The
// registration's length goes to `length`.
bool RegistersLink(const std::vector<host::RecordedCall>& calls, std::size_t i,
                   std::size_t* length) {
  if (i + 1 >= calls.size() || calls[i].id != kSoRegisterString ||
      calls[i + 1].id != kSoBeginAttrBlock) {
    return false;
  }
  std::size_t end = i + 2;
  while (end < calls.size() && calls[end].id == kSoSetAttribute &&
         (calls[end].words[0] == kSoAttrLink || calls[end].words[0] == kSoAttrLinkEnd)) {
    ++end;
  }
  *length = end - i;
  return true;
}

// The calls but the link registrations, and the registered link texts.
struct LinksApart {
  std::vector<host::RecordedCall> calls;
  std::vector<std::vector<uint32_t>> texts;
};

void TakeLinksApart(const std::vector<host::RecordedCall>& calls, LinksApart* out) {
  for (std::size_t i = 0; i < calls.size();) {
    std::size_t length = 0;
    if (RegistersLink(calls, i, &length)) {
      out->texts.push_back(calls[i].units);
      i += length;
      continue;
    }
    out->calls.push_back(calls[i]);
    ++i;
  }
}

// Each sheet's own link, and a chart between: a position inside a sheet
// restored into a fresh instance, or into one that went on to later
// sections, must still put each cell's link on it. That instance has not
// registered the section's links with the host (the section start did, in
// the first run), so its first read registers them again, as the section
// start did, and then sends the step's calls; the handles are new.
TEST(RestoreLinks, EveryPositionInASheetKeepsTheCellsLinks) {
  const Records plain8 = {fixture::Dimensions(Biff::k8, 0, 1, 0, 1), Cell(0, 0)};
  // Each sheet's own link: a section restored into another instance must
  // show its sheet's, not those of the sheet that instance walked last.
  const Records linked8_a = {fixture::Dimensions(Biff::k8, 0, 1, 0, 1), Cell(0, 0),
                             Link(0, u"http://a/")};
  const Records linked8_b = fixture::Join({{fixture::Dimensions(Biff::k8, 0, 2, 0, 1), Cell(0, 0)},
                                           Chart8(0),
                                           {Cell(1, 0), Link(1, u"http://b/")}});
  const fixture::Bytes file = Workbook8({linked8_a, linked8_b, plain8});
  testing_support::FilterRun whole(file, Stops(true));
  ASSERT_EQ(whole.Open(1438), 0);
  std::vector<Step> steps = Uninterrupted(&whole);
  testing_support::FilterRun back(file, Stops(true));
  ASSERT_EQ(back.Open(1438), 0);
  (void)Uninterrupted(&back);
  std::size_t link_reads = 0;
  for (const bool fresh_instance : {true, false}) {
    std::size_t section = 0;
    std::size_t loaded = steps.size();  // the section step whose links `back` holds
    for (std::size_t from = 1; from < steps.size(); ++from) {
      if (steps[from].section) {
        section = from;
        continue;
      }
      std::optional<testing_support::FilterRun> fresh;
      if (fresh_instance) {
        fresh.emplace(file, Stops(true));
        ASSERT_EQ(fresh->Open(1438), 0);
      }
      testing_support::FilterRun& run = fresh_instance ? *fresh : back;
      RestoreBefore(&steps[from], &run);
      // The rest of the section, in both runs.
      LinksApart first, restored;
      for (std::size_t i = from; i < steps.size() && !steps[i].section; ++i) {
        run.Read();
        TakeLinksApart(steps[i].calls, &first);
        TakeLinksApart(run.Calls(), &restored);
      }
      EXPECT_EQ(Masked(Described(restored.calls)), Masked(Described(first.calls)))
          << (fresh_instance ? "fresh instance" : "same instance") << ", restored before step "
          << from;
      // The instance that goes back holds the links of the section it read
      // last, and registers them again only on entering another.
      LinksApart start;
      TakeLinksApart(steps[section].calls, &start);
      if (!fresh_instance && loaded == section) start.texts.clear();
      loaded = section;
      if (!start.texts.empty()) ++link_reads;
      EXPECT_EQ(restored.texts, start.texts)
          << (fresh_instance ? "fresh instance" : "same instance") << ", restored before step "
          << from;
    }
  }
  EXPECT_GT(link_reads, 0u) << "some read was in a sheet with links";
}

// Whether a step starts from a position at which a queued chart was taken:
// the chart sections and what follows them.
bool AmongQueuedCharts(const Step& step) {
  uint16_t next = 0;
  std::memcpy(&next, step.data.data() + offsetof(xl::XlData, EmbeddedChartNext), sizeof next);
  return next != 0;
}

// The corpus files whose walk queues embedded charts: every position from
// the first queued chart on, restored into a fresh instance, sends the calls
// of the first run. (Positions inside the sheets are the hand-built
// workbooks' part; here the reads run to their section's end and the
// recorder keeps a bounded share of a large sheet's calls.)
TEST(RestoreCorpus, FilesWithEmbeddedChartsSendTheSameCallsAfterAFreshRestore) {
  const std::filesystem::path root(XL_CORPUS_DIR);
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) GTEST_SKIP() << "no corpus at " << root;
  host::Script script;
  script.max_calls_per_part = 1u << 16;
  std::size_t files = 0, restores = 0;
  for (const std::filesystem::path& path : testing_support::CorpusFiles(root)) {
    uint16_t id = 0;
    const std::vector<uint8_t> bytes = testing_support::ReadCorpusFile(path, &id);
    if (id == 0) continue;
    testing_support::FilterRun whole(bytes, script);
    if (whole.Open(id) != 0) continue;
    std::vector<Step> steps = Uninterrupted(&whole, 1 << 14);
    if (whole.proc->Data.EmbeddedChartCount == 0) continue;
    ++files;
    for (std::size_t from = 1; from < steps.size(); ++from) {
      if (!AmongQueuedCharts(steps[from])) continue;
      ++restores;
      testing_support::FilterRun fresh(bytes, script);
      ASSERT_EQ(fresh.Open(id), 0) << path;
      RestoreBefore(&steps[from], &fresh);
      for (std::size_t i = from; i < steps.size(); ++i) {
        RunStep(steps[i], &fresh);
        ASSERT_EQ(Described(fresh.Calls()), steps[i].trace)
            << path << ", restored before step " << from << ", step " << i;
      }
    }
  }
  std::cout << "[          ] " << files << " corpus files with embedded charts, " << restores
            << " restores\n";
}

INSTANTIATE_TEST_SUITE_P(ChartQueue, RestoreTest, testing::ValuesIn(ResumeCases()),
                         [](const testing::TestParamInfo<ResumeCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
