// Tests of the recording host (user-word check, trace lines, copies, script
// answers, bounds), of the cell view built from a hand-made call sequence,
// and of the protocol driver against the in-process filter and against fake
// stream entry points that play a filter.
#include "host/recording_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/host_records.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/entry_points.h"
#include "host/mem_file.h"
#include "host/protocol.h"
#include "host/trace.h"
#include "host/trace_view.h"

namespace {

using host::Recorder;

// Holds one recorder with the two user words taken from it. Init fills it in place through a
// pointer, since the words are made from the address of this very recorder; a copied Fixture would
// still carry the words of the original.
struct Fixture {
  Recorder rec;
  SoUser u1;
  SoUser u2;
};

// RecorderInit must run before the words are taken. With the default script no checkpoint has an
// entry, and such a checkpoint is answered 0.
void Init(Fixture* f, const host::Script& script = {}) {
  host::RecorderInit(&f->rec, script);
  f->u1 = host::RecorderUser1(&f->rec);
  f->u2 = host::RecorderUser2(&f->rec);
}

// Flushes first, because a run of characters is held back until another call or a flush ends it.
// It then returns a copy of the lines of the last part alone, so a test that begins further parts
// sees the newest one.
std::vector<std::string> Lines(Recorder* rec) {
  host::RecorderFlush(rec);
  return rec->parts.back().lines;
}

// ---- the user words ----

TEST(RecorderUserWords, EachCallChecksBothWordsArriveUnchanged) {
  struct Case {
    const char* what;
    int user1;  // 0 the recorder, 1 its sentinel, 2 null, 3 a stray value
    int user2;
    bool recorded;
    bool error;
  };
  // Word 1 leads to the recorder, so with a null there the call can be neither kept nor reported:
  // {2, 1} gives 0 calls and 0 errors. A wrong word 2 still leaves the recorder reachable, so the
  // call is kept and one error added. The swapped pair is recorded too, which means the sentinel
  // in first place also leads back to its recorder.
  const Case cases[] = {
      {"right", 0, 1, true, false},        {"swapped", 1, 0, true, true},
      {"word 2 null", 0, 2, true, true},   {"word 2 stray", 0, 3, true, true},
      {"word 1 null", 2, 1, false, false}, {"both null", 2, 2, false, false},
  };
  for (const Case& c : cases) {
    Fixture f;
    Init(&f);
    // The order must match the numbers in Case. The stray value stands in for word 2 alone; no
    // case passes it as word 1.
    const SoUser words[] = {f.u1, f.u2, nullptr, std::bit_cast<SoUser>(uintptr_t{0x1234})};
    host::RecordSoSetFont(7, words[c.user1], words[c.user2]);
    // Part 0 exists as soon as the recorder is initialised, so calls can be recorded before any
    // RecorderBeginPart.
    EXPECT_EQ(f.rec.parts[0].calls.size(), c.recorded ? 1u : 0u) << c.what;
    EXPECT_EQ(f.rec.errors.size(), c.error ? 1u : 0u) << c.what;
    if (c.error) {
      EXPECT_NE(f.rec.errors[0].find("SoSetFont: user"), std::string::npos) << c.what;
    }
  }
}

// Swapped words can be told from right ones just because the two differ, and a missing word
// because neither is null.
TEST(RecorderUserWords, TheTwoWordsAreDistinctAndNonNull) {
  Fixture f;
  Init(&f);
  EXPECT_NE(f.u1, nullptr);
  EXPECT_NE(f.u2, nullptr);
  EXPECT_NE(f.u1, f.u2);
}

TEST(RecorderRoutines, OneRoutineForEachListedIdAndNoneForOthers) {
  EXPECT_EQ(host::TraceRoutineCount(), 56u);
  int installed = 0;
  // Runs one id past kSoRoutineCount, so a routine handed out beyond the end of the range would
  // raise the count above 56.
  for (uint16_t id = 0; id <= kSoRoutineCount + 1; ++id)
    if (host::RecorderRoutine(id) != nullptr) ++installed;
  EXPECT_EQ(installed, 56);
  for (uint16_t unused : {0, 4, 6, 7, 118, 119}) EXPECT_EQ(host::RecorderRoutine(unused), nullptr);
  // Besides the count, one entry is compared by address, which shows that an id leads to its own
  // routine and not merely to some routine.
  EXPECT_EQ(host::RecorderRoutine(kSoCheckpoint),
            reinterpret_cast<SoRoutine>(&host::RecordSoCheckpoint));
}

// ---- the trace ----

TEST(RecorderTrace, HandMadeSequenceGivesOneLinePerCallWithCharacterRunsJoined) {
  Fixture f;
  Init(&f);
  uint32_t handle = 0;
  const char16_t name[] = u"Sheet\u00E91";
  // This call takes no length, so the name has to end with a zero unit.
  const uint16_t wide[] = {'A', 'r', 0x00EF, 0};
  uint8_t number[8];
  const double one_and_half = 1.5;
  std::memcpy(number, &one_and_half, sizeof number);  // little-endian hosts only, as the file
  PadCellRecord pad{40, 9};

  host::RecordSoSetSectionAttr(1, 0, 0, f.u1, f.u2);
  // The recorder writes the handle during the call (1 here, shown as handle->1), and the next line
  // passes it on as the filter would.
  host::RecordSoRegisterString(name, host::kCharsetUtf16, 7, &handle, f.u1, f.u2);
  host::RecordSoSectionName(handle, 1, f.u1, f.u2);
  host::RecordSoSetCharset(0x14E40100, f.u1, f.u2);
  host::RecordSoBeginTextCell(1, 0x0200000F, 0x01000000, f.u1, f.u2);
  // Five calls become one line. The quote 0x22 is escaped because it would otherwise look like the
  // end of the quoted text; 0xE9 takes the two-digit form and 0x8140 the four-digit one.
  for (uint32_t c : {0x48u, 0x69u, 0x22u, 0xE9u, 0x8140u}) host::RecordSoEmitChar(c, f.u1, f.u2);
  // A call of another kind ends the run, so the characters are written ahead of this line and the
  // order of the trace stays that of the calls.
  host::RecordSoEmitControl(13, f.u1, f.u2);
  host::RecordSoFontTableEntry(4, 1, "Arial", f.u1, f.u2);
  host::RecordSoFontTableEntryWide(5, 2, wide, 0, host::kCharsetUtf16, f.u1, f.u2);
  host::RecordSoCellValue(4, 0, number, f.u1, f.u2);
  host::RecordSoEmitPaddingCell(&pad, f.u1, f.u2);
  host::RecordSoOpenTag(0xA0100000, 0x01000001, nullptr, f.u1, f.u2);
  host::RecordSoEmitChar('x', f.u1, f.u2);  // a run at the very end is written by the flush

  const std::vector<std::string> expected = {
      "SoSetSectionAttr attribute=1 value=0 zero=0",
      "SoRegisterString text=\"Sheet\\u00E91\" charset=0x14B00000 length=7 handle->1",
      "SoSectionName handle=1 one=1",
      "SoSetCharset charset=0x14E40100",
      "SoBeginTextCell flags=1 style=0x0200000F format=0x01000000",
      "SoEmitChar \"Hi\\x22\\xE9\\u8140\"",
      "SoEmitControl code=13",
      "SoFontTableEntry font=4 one=1 name=\"Arial\"",
      "SoFontTableEntryWide font=5 family=2 name=\"Ar\\u00EF\" font_byte=0 charset=0x14B00000",
      "SoCellValue type=4 modifier=0 value=1.5",
      "SoEmitPaddingCell record=record",
      "SoOpenTag tag_class=0xA0100000 id=0x01000001 descriptor=null",
      "SoEmitChar \"x\"",
  };
  EXPECT_EQ(Lines(&f.rec), expected);
  EXPECT_TRUE(f.rec.errors.empty());
  // The joined run is a single entry in calls as well, so line and call indexes agree here: entry
  // 5 is the run. Its units hold the raw values, and the escapes exist in the line alone.
  ASSERT_EQ(f.rec.parts[0].calls.size(), expected.size());
  EXPECT_EQ(f.rec.parts[0].calls[5].units, (std::vector<uint32_t>{'H', 'i', '"', 0xE9, 0x8140}));
}

TEST(RecorderTrace, RecordsAreCopiedDuringTheCall) {
  Fixture f;
  Init(&f);
  // Registered strings are 16-bit units whatever their character set.
  char16_t text[] = u"abc";
  char font[] = "Courier";
  uint32_t handle = 0;
  host::RecordSoRegisterString(text, 0x00030100, 3, &handle, f.u1, f.u2);
  host::RecordSoSetFontByName(1, font, f.u1, f.u2);
  std::fill(text, text + 3, u'z');  // the filter reuses its buffers after the call
  // Seven bytes cover the letters of Courier and leave the terminating zero, so a late read of the
  // buffer would give seven z's and not run off its end.
  std::memset(font, 'z', 7);
  EXPECT_EQ(f.rec.parts[0].calls[0].units, (std::vector<uint32_t>{'a', 'b', 'c'}));
  // The lines are asked for after both buffers were overwritten, so the name can come just from a
  // copy made during the call.
  EXPECT_EQ(Lines(&f.rec)[1], "SoSetFontByName one=1 name=\"Courier\"");
  // 8-bit names keep their bytes above 0x7F as bytes.
  char accented[] = "Caf\xE9";
  host::RecordSoFontTableEntry(0, 1, accented, f.u1, f.u2);
  // Where char is signed, widening 0xE9 directly would give 0xFFFFFFE9. The expected 0xE9 pins
  // that each byte is taken as unsigned first.
  EXPECT_EQ(f.rec.parts[0].calls[2].units, (std::vector<uint32_t>{'C', 'a', 'f', 0xE9}));
}

TEST(RecorderTrace, ArgumentsThatMustBeZeroOrOneAreChecked) {
  Fixture f;
  Init(&f);
  // The second argument of SoCheckpoint has to be 0 and that of SoSectionName has to be 1. The
  // margin call that follows passes a null first argument with 1 and 0 and adds no third error.
  host::RecordSoCheckpoint(4, 7, f.u1, f.u2);
  host::RecordSoSectionName(1, 0, f.u1, f.u2);
  host::RecordSoSetMargin(nullptr, 1, 0, f.u1, f.u2);
  ASSERT_EQ(f.rec.errors.size(), 2u);
  EXPECT_EQ(f.rec.errors[0], "SoCheckpoint: argument zero is 7");
  EXPECT_EQ(f.rec.errors[1], "SoSectionName: argument one is 0");
}

// ---- the script's answers ----

TEST(RecorderScript, CheckpointsAreAnsweredByCodeAndOccurrence) {
  host::Script script;
  // Each entry is code, period, answer. {4, 3, 1} answers 1 to every third checkpoint 4 and 0 to
  // the others; {10, 1, 5} answers 5 each time; {11, 2, -1} answers -1 to every second one.
  script.checkpoints = {{4, 3, 1}, {10, 1, 5}, {11, 2, -1}};
  Fixture f;
  Init(&f, script);
  std::vector<int32_t> fours, tens, elevens, nines;
  // The codes are interleaved to show that occurrences are counted per code. The third checkpoint
  // 4 is the ninth checkpoint overall, and it still gets the answer meant for number 3.
  for (int i = 0; i < 6; ++i) {
    fours.push_back(host::RecordSoCheckpoint(4, 0, f.u1, f.u2));
    tens.push_back(host::RecordSoCheckpoint(10, 0, f.u1, f.u2));
    elevens.push_back(host::RecordSoCheckpoint(11, 0, f.u1, f.u2));
    nines.push_back(host::RecordSoCheckpoint(9, 0, f.u1, f.u2));
  }
  EXPECT_EQ(fours, (std::vector<int32_t>{0, 0, 1, 0, 0, 1}));
  EXPECT_EQ(tens, (std::vector<int32_t>(6, 5)));
  EXPECT_EQ(elevens, (std::vector<int32_t>{0, -1, 0, -1, 0, -1}));
  EXPECT_EQ(nines, (std::vector<int32_t>(6, 0)));
  EXPECT_TRUE(f.rec.stopped);
  // Codes 4, 9, 10 and 11 leave both end flags clear whatever they were answered. The flags follow
  // from the code itself: 3 marks the end of a section and 2 the end of the file, though the
  // script has no entry for either.
  EXPECT_FALSE(f.rec.end_of_section || f.rec.end_of_file);
  host::RecordSoCheckpoint(3, 0, f.u1, f.u2);
  EXPECT_TRUE(f.rec.end_of_section);
  host::RecordSoCheckpoint(2, 0, f.u1, f.u2);
  EXPECT_TRUE(f.rec.end_of_file);
  EXPECT_EQ(Lines(&f.rec)[2], "SoCheckpoint code=11 zero=0 -> 0");
}

TEST(RecorderScript, QueryHostGivesTheColumnRangeAndHandlesAreFreshAndNonZero) {
  host::Script script;
  script.first_column = 2;
  script.last_column = 40;
  Fixture f;
  Init(&f, script);
  uint32_t range = 0;
  host::RecordSoQueryHost(1, &range, f.u1, f.u2);
  // The first column sits in the low 16 bits and the last in the high 16: 2 and 40 give
  // 0x00280002.
  EXPECT_EQ(range, 2u | (40u << 16));

  // The handles start at zero, so one that the recorder failed to write is caught by the check
  // against 0 below.
  std::vector<uint32_t> handles(6, 0);
  // Strings, patterns and attribute blocks are mixed on purpose. If each kind counted its own
  // handles, the first string and the first pattern would get the same number and the pairwise
  // check would fail.
  host::RecordSoRegisterString(u"a", 0x00030100, 1, &handles[0], f.u1, f.u2);
  host::RecordSoAddPattern(1, 40, 1, nullptr, &handles[1], f.u1, f.u2);
  host::RecordSoBeginAttrBlock(&handles[2], f.u1, f.u2);
  host::RecordSoRegisterString(u"b", 0x00030100, 1, &handles[3], f.u1, f.u2);
  host::RecordSoBeginAttrBlock(&handles[4], f.u1, f.u2);
  host::RecordSoAddPattern(1, 40, 1, nullptr, &handles[5], f.u1, f.u2);
  for (std::size_t i = 0; i < handles.size(); ++i) {
    EXPECT_NE(handles[i], 0u);
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(handles[i], handles[j]);
  }
  EXPECT_TRUE(f.rec.errors.empty());
}

// Each call here has a bad argument, and the two queries show that a null address and an unknown
// query code are both reported.
TEST(RecorderScript, NullAddressesAndUnknownQueriesAreErrorsNotCrashes) {
  Fixture f;
  Init(&f);
  host::RecordSoQueryHost(1, nullptr, f.u1, f.u2);
  host::RecordSoQueryHost(2, nullptr, f.u1, f.u2);
  // Text and handle are both null while the length claims 4 units, so neither address may be
  // followed.
  host::RecordSoRegisterString(nullptr, 0x00030100, 4, nullptr, f.u1, f.u2);
  host::RecordSoBeginAttrBlock(nullptr, f.u1, f.u2);
  host::RecordSoFontTableEntry(1, 1, nullptr, f.u1, f.u2);
  host::RecordSoCellValue(4, 0, nullptr, f.u1, f.u2);
  // Six calls give seven errors, so a call can report more than one thing. All six are still kept
  // in the trace, since a bad argument does not drop the call.
  EXPECT_EQ(f.rec.errors.size(), 7u);
  EXPECT_EQ(f.rec.parts[0].calls.size(), 6u);
}

TEST(RecorderScript, AbortIsRecordedWithItsFirstReason) {
  Fixture f;
  Init(&f);
  host::RecordSoAbort(1, f.u1, f.u2);
  host::RecordSoAbort(0, f.u1, f.u2);
  EXPECT_TRUE(f.rec.aborted);
  // The second abort carries reason 0 and must not replace the 1 already stored.
  EXPECT_EQ(f.rec.abort_reason, 1u);
  EXPECT_EQ(Lines(&f.rec)[0], "SoAbort reason=1");
}

// ---- bounds ----

TEST(RecorderBounds, CallsPastThePartCapAreAnsweredButNotKept) {
  host::Script script;
  script.max_calls_per_part = 3;
  script.checkpoints = {{4, 1, 1}};
  Fixture f;
  Init(&f, script);
  // All ten are answered 1, since the script decides the answer whether or not the call is kept. A
  // filter therefore behaves the same past the cap as before it.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(host::RecordSoCheckpoint(4, 0, f.u1, f.u2), 1);
  EXPECT_EQ(f.rec.parts[0].calls.size(), 3u);
  // Seven calls are dropped but the cap is reported once, so a long run cannot fill the error
  // list.
  EXPECT_EQ(f.rec.errors.size(), 1u);
  // The cap counts per part: a new part keeps calls again although the previous one is full.
  host::RecorderBeginPart(&f.rec, "section 1");
  host::RecordSoCheckpoint(4, 0, f.u1, f.u2);
  EXPECT_EQ(f.rec.parts[1].calls.size(), 1u);
}

TEST(RecorderBounds, NamesAndStringsAreReadOnlyUpToTheirCaps) {
  Fixture f;
  Init(&f);
  // There is no zero anywhere in the buffer, so the cap is what ends the read. The 16 extra bytes
  // keep the read inside the buffer even if it goes slightly past the cap.
  std::vector<char> unterminated(host::kRecorderMaxName + 16, 'n');
  host::RecordSoSetFontByName(1, unterminated.data(), f.u1, f.u2);
  uint32_t handle = 0;
  // The claimed length is one over the cap, far more than the literal holds. The text has to be
  // refused whole: reading it up to the cap would run past the literal, so units stay empty,
  // unlike the name, which is cut at its cap.
  host::RecordSoRegisterString("x", 0x00030100, host::kRecorderMaxText + 1, &handle, f.u1, f.u2);
  ASSERT_EQ(f.rec.errors.size(), 2u);
  EXPECT_EQ(f.rec.parts[0].calls[0].units.size(), host::kRecorderMaxName);
  EXPECT_TRUE(f.rec.parts[0].calls[1].units.empty());
  EXPECT_NE(handle, 0u);  // still answered
}

// ---- the cell view ----

TEST(ViewBuild, CellsRowsNamesAndFlagsFollowTheRoutineIndex) {
  Fixture f;
  Init(&f);
  // The part that exists from the start gets no section in the view; two parts are begun here and
  // two sections come out.
  host::RecorderBeginPart(&f.rec, "section 1");
  uint32_t handle = 0;
  host::RecordSoSetSectionAttr(1, 0, 0, f.u1, f.u2);
  // Attribute 1 with value 1 makes the sheet hidden. Section 2 sends value 0 alone and stays
  // visible.
  host::RecordSoSetSectionAttr(1, 1, 0, f.u1, f.u2);
  host::RecordSoRegisterString(u"N\u00E4me", host::kCharsetUtf16, 4, &handle, f.u1, f.u2);
  host::RecordSoSectionName(handle, 1, f.u1, f.u2);
  // The character set decides how the cell's characters are decoded: under code page 1252 the
  // bytes 0xFC and 0xDF are u-umlaut and sharp s, which the view gives as UTF-8.
  host::RecordSoSetCharset(0x14E40100, f.u1, f.u2);          // code page 1252
  const uint8_t number[8] = {0, 0, 0, 0, 0, 0, 0xF8, 0x3F};  // 1.5, little-endian
  // The cell's xf comes from the low part of the style word: 0x02000011 gives 0x11, printed as 17
  // in the JSON. The text cell below passes style 0 and gets kNoXf.
  host::RecordSoBeginValueCell(1, 0x02000011, 0, f.u1, f.u2);
  host::RecordSoCellValue(4, 0, number, f.u1, f.u2);
  // One call stands for a run of empty cells. These two take columns 1 and 2, so the text cell
  // that follows lands in column 3, shown as D1; they are counted in empty_cells and have no entry
  // in cells.
  host::RecordSoBeginEmptyCell(2, 0, 0, 0, f.u1, f.u2);
  host::RecordSoBeginTextCell(0, 0, 0, f.u1, f.u2);
  for (uint32_t c : {0x47u, 0x72u, 0xFCu, 0xDFu, 0x65u}) host::RecordSoEmitChar(c, f.u1, f.u2);
  host::RecordSoEmitControl(13, f.u1, f.u2);
  // Attribute 145 ends the row: the next cell starts at column 0 of row 1. The two such calls in
  // this section give rows == 2. The control 13 before it belongs to the text cell and leaves no
  // character in its text.
  host::RecordSoSetAttribute(145, 3, 255, 0, f.u1, f.u2);
  const uint32_t error = 7;
  host::RecordSoBeginValueCell(0, 0, 0, f.u1, f.u2);
  host::RecordSoCellValue(10, 0, &error, f.u1, f.u2);
  host::RecordSoBeginValueCell(0, 0, 0, f.u1, f.u2);
  // A boolean can arrive as a value code in place of SoCellValue; 0x10107 is read as true, so the
  // cell's integer is 1.
  host::RecordSoValueCode(0x10107, f.u1, f.u2);
  host::RecordSoSetAttribute(145, 3, 255, 0, f.u1, f.u2);
  host::RecorderBeginPart(&f.rec, "section 2");
  host::RecordSoSetSectionAttr(1, 0, 0, f.u1, f.u2);
  // Attribute 8 marks the section as a chart even with value 0.
  host::RecordSoSetSectionAttr(8, 0, 0, f.u1, f.u2);
  host::RecorderFlush(&f.rec);

  const std::vector<host::ViewSection> view = host::ViewBuild(f.rec, 0x00030100, 0);
  ASSERT_EQ(view.size(), 2u);
  const host::ViewSection& sheet = view[0];
  EXPECT_EQ(sheet.name, "N\xC3\xA4me");
  EXPECT_TRUE(sheet.hidden);
  EXPECT_FALSE(sheet.chart);
  EXPECT_EQ(sheet.rows, 2u);
  EXPECT_EQ(sheet.empty_cells, 2u);
  ASSERT_EQ(sheet.cells.size(), 4u);
  struct Want {
    uint32_t row, column;
    host::CellKind kind;
  };
  const Want want[] = {{0, 0, host::CellKind::kNumber},
                       {0, 3, host::CellKind::kText},
                       {1, 0, host::CellKind::kError},
                       {1, 1, host::CellKind::kBoolean}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(sheet.cells[i].row, want[i].row) << i;
    EXPECT_EQ(sheet.cells[i].column, want[i].column) << i;
    EXPECT_EQ(sheet.cells[i].kind, want[i].kind) << i;
  }
  EXPECT_EQ(sheet.cells[0].number, 1.5);
  EXPECT_EQ(sheet.cells[0].xf, 0x11u);
  // The literal is split because a \x escape takes every hex digit that follows, and the letter e
  // is one.
  EXPECT_EQ(sheet.cells[1].text,
            "Gr\xC3\xBC\xC3\x9F"
            "e");
  EXPECT_EQ(sheet.cells[1].xf, host::kNoXf);
  EXPECT_EQ(sheet.cells[2].integer, 7);
  EXPECT_EQ(sheet.cells[3].integer, 1);
  EXPECT_TRUE(view[1].chart);
  EXPECT_FALSE(view[1].hidden);

  const std::string json = host::ViewJson(view);
  // Rows and columns count from 0 in the JSON, while the text form below uses spreadsheet names,
  // so row 0, column 3 appears there as D1.
  EXPECT_NE(json.find("{\"row\":0,\"column\":0,\"kind\":\"number\",\"value\":1.5,\"xf\":17}"),
            std::string::npos)
      << json;
  // Error code 7 is shown by its name. The number itself stays available in the cell's integer.
  EXPECT_NE(json.find("\"value\":\"#DIV/0!\""), std::string::npos) << json;
  const std::string text = host::ViewText(view);
  EXPECT_NE(text.find("D1 text \"Gr\xC3\xBC\xC3\x9F"
                      "e\""),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("section 2: (no name) chart"), std::string::npos) << text;
}

// Only the widths between SoOpenColumns and SoCloseColumns are the section's
// columns; flag bit 4 marks a hidden column.
TEST(ViewBuild, ColumnListGivesWidthsAndHiddenFlags) {
  Fixture f;
  Init(&f);
  host::RecorderBeginPart(&f.rec, "section 1");
  host::RecordSoSetSectionAttr(1, 0, 0, f.u1, f.u2);
  host::RecordSoColumnWidth(999, 0, 2, f.u1, f.u2);  // outside the list
  host::RecordSoOpenColumns(f.u1, f.u2);
  // The third argument holds the flags. 2 lacks bit 4 and gives a visible column; the 6 of the
  // next width is 2 + 4 and gives a hidden one.
  host::RecordSoColumnWidth(1012, 1, 2, f.u1, f.u2);
  // This attribute comes between the widths and must neither add a column nor end the list.
  host::RecordSoSetAttribute(79, 1, 0, 0, f.u1, f.u2);
  host::RecordSoColumnWidth(4413, 2, 6, f.u1, f.u2);
  host::RecordSoSetAttribute(79, 1, 0, 0, f.u1, f.u2);
  host::RecordSoCloseColumns(f.u1, f.u2);
  host::RecordSoColumnWidth(5, 3, 6, f.u1, f.u2);  // outside the list
  host::RecorderFlush(&f.rec);

  const std::vector<host::ViewSection> view = host::ViewBuild(f.rec, 0x00030100, 0);
  ASSERT_EQ(view.size(), 1u);
  // Four widths were sent and two count. Those of 999 and 5 fall before the opening and after the
  // closing of the list.
  ASSERT_EQ(view[0].columns.size(), 2u);
  EXPECT_EQ(view[0].columns[0].width, 1012u);
  EXPECT_FALSE(view[0].columns[0].hidden);
  EXPECT_EQ(view[0].columns[1].width, 4413u);
  EXPECT_TRUE(view[0].columns[1].hidden);
  const std::string json = host::ViewJson(view);
  EXPECT_NE(
      json.find("\"columns\":[{\"width\":1012,\"hidden\":false},{\"width\":4413,\"hidden\":true}]"),
      std::string::npos)
      << json;
}

// Each SoCellValue form as the view decodes it. Modifier 329 (an RK value
// with its hundredths bit) makes the cell the stored number divided by 100.0,
// bit for bit what a reader that decodes RK computes; the JSON text reads
// back as the same double and always as a floating-point number.
TEST(ViewBuild, CellValuesDecodeByTypeAndModifier) {
  struct Case {
    const char* what;
    uint32_t type;
    uint32_t modifier;
    double stored_double;  // types 4 and 5
    uint32_t stored_word;  // types 10, 13, 14
    bool no_value;         // SoBeginValueCell without SoCellValue
    host::CellKind kind;
    double number;     // kNumber
    int64_t integer;   // kInteger, kBoolean, kError
    const char* json;  // the cell's value member
  };
  // Keeps the bit pattern of a negative number in the unsigned field: -7 is stored as 0xFFFFFFF9
  // and has to come back as -7.
  const auto word = [](int32_t i) { return static_cast<uint32_t>(i); };
  // Modifier 329 also changes the kind: the int32 12345 becomes the number 123.45, and 300 becomes
  // 3.0 and not an integer 3. Whole numbers keep their ".0" in JSON for the same reason. Error
  // 0x2A has a name, while 0x63 has none and is shown as its decimal value, 99.
  const Case cases[] = {
      {"double", 4, 0, 0.1 + 0.2, 0, false, host::CellKind::kNumber, 0.1 + 0.2, 0,
       "\"value\":0.30000000000000004"},
      {"whole double", 4, 0, 3.0, 0, false, host::CellKind::kNumber, 3.0, 0, "\"value\":3.0"},
      {"negative zero", 4, 0, -0.0, 0, false, host::CellKind::kNumber, -0.0, 0, "\"value\":-0.0"},
      {"large double", 4, 0, 1e20, 0, false, host::CellKind::kNumber, 1e20, 0, "\"value\":1e+20"},
      {"host-order double", 5, 0, 2.5, 0, false, host::CellKind::kNumber, 2.5, 0, "\"value\":2.5"},
      {"double hundredths", 4, 329, 1234.5, 0, false, host::CellKind::kNumber, 1234.5 / 100.0, 0,
       "\"value\":12.345"},
      {"host-order double hundredths", 5, 329, 7.0, 0, false, host::CellKind::kNumber, 7.0 / 100.0,
       0, "\"value\":0.07"},
      {"int32", 13, 0, 0, word(-7), false, host::CellKind::kInteger, 0, -7, "\"value\":-7"},
      {"int32 hundredths", 13, 329, 0, word(12345), false, host::CellKind::kNumber,
       static_cast<double>(12345) / 100.0, 0, "\"value\":123.45"},
      {"negative int32 hundredths", 13, 329, 0, word(-1), false, host::CellKind::kNumber,
       static_cast<double>(-1) / 100.0, 0, "\"value\":-0.01"},
      {"largest 30-bit int32 hundredths", 13, 329, 0, word(0x1FFFFFFF), false,
       host::CellKind::kNumber, static_cast<double>(0x1FFFFFFF) / 100.0, 0, "\"value\":5368709.11"},
      {"whole int32 hundredths", 13, 329, 0, word(300), false, host::CellKind::kNumber, 3.0, 0,
       "\"value\":3.0"},
      {"boolean true", 14, 0, 0, 1, false, host::CellKind::kBoolean, 0, 1, "\"value\":true"},
      {"boolean false", 14, 0, 0, 0, false, host::CellKind::kBoolean, 0, 0, "\"value\":false"},
      {"error", 10, 0, 0, 0x2A, false, host::CellKind::kError, 0, 0x2A, "\"value\":\"#N/A\""},
      {"unnamed error", 10, 0, 0, 0x63, false, host::CellKind::kError, 0, 0x63, "\"value\":\"99\""},
      {"no value", 0, 0, 0, 0, true, host::CellKind::kValue, 0, 0, "\"value\":null"},
  };
  for (const Case& c : cases) {
    Fixture f;
    Init(&f);
    host::RecorderBeginPart(&f.rec, "section 1");
    host::RecordSoBeginValueCell(0, 0, 0, f.u1, f.u2);
    // The buffer is zeroed because the word types fill just its first four bytes.
    uint8_t bytes[8] = {};
    if (c.type == 4) {
      const uint64_t bits = std::bit_cast<uint64_t>(c.stored_double);
      // Type 4 is in file order, least significant byte first, so the bytes are built by shifting
      // and come out the same on any host. Type 5 is in the host's own order, hence the plain copy
      // below.
      for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    } else if (c.type == 5) {
      std::memcpy(bytes, &c.stored_double, sizeof c.stored_double);
    } else {
      std::memcpy(bytes, &c.stored_word, sizeof c.stored_word);
    }
    // Without this call the cell has been opened but never given a value; the view must still list
    // it, with kind kValue and a JSON null.
    if (!c.no_value) host::RecordSoCellValue(c.type, c.modifier, bytes, f.u1, f.u2);
    host::RecordSoSetAttribute(145, 3, 255, 0, f.u1, f.u2);
    host::RecorderFlush(&f.rec);

    const std::vector<host::ViewSection> view = host::ViewBuild(f.rec, 0x00030100, 0);
    ASSERT_EQ(view.size(), 1u) << c.what;
    ASSERT_EQ(view[0].cells.size(), 1u) << c.what;
    const host::ViewCell& cell = view[0].cells[0];
    EXPECT_EQ(cell.kind, c.kind) << c.what;
    if (c.kind == host::CellKind::kNumber) {
      // Bits are compared, not values, because -0.0 == 0.0 would hide a lost sign, and a quotient
      // one rounding step off must fail too.
      EXPECT_EQ(std::bit_cast<uint64_t>(cell.number), std::bit_cast<uint64_t>(c.number)) << c.what;
    } else if (c.kind != host::CellKind::kValue) {
      EXPECT_EQ(cell.integer, c.integer) << c.what;
    }
    const std::string json = host::ViewJson(view);
    // The comma after the value makes sure that the whole number was matched: "value":3.0 would
    // also be found in 3.05, but "value":3.0, would not.
    EXPECT_NE(json.find(std::string("\"kind\":\"") +
                        (c.kind == host::CellKind::kNumber    ? "number"
                         : c.kind == host::CellKind::kInteger ? "integer"
                         : c.kind == host::CellKind::kBoolean ? "boolean"
                         : c.kind == host::CellKind::kError   ? "error"
                                                              : "value") +
                        "\"," + c.json + ","),
              std::string::npos)
        << c.what << ": " << json;
  }
}

TEST(ViewBuild, ColumnNamesRunPastZ) {
  EXPECT_EQ(host::ViewColumnName(0), "A");
  EXPECT_EQ(host::ViewColumnName(25), "Z");
  EXPECT_EQ(host::ViewColumnName(26), "AA");
  // The names have no zero digit: 255 is 9 * 26 + 21, where the 9 gives the ninth letter, I, and
  // the remainder 21 gives V, counting from A as 0.
  EXPECT_EQ(host::ViewColumnName(255), "IV");
}

// ---- the protocol driver ----

TEST(ProtocolTable, SlotsBeyondTheVersionKeepTheirSentinels) {
  for (uint16_t version : {18, 19, 22, 29}) {
    std::vector<std::string> errors;
    host::EntryTable table;
    EXPECT_TRUE(host::ProtocolGetTable(&VwGetRtns, version, &table, &errors)) << version;
    EXPECT_TRUE(errors.empty()) << version << ": " << (errors.empty() ? "" : errors[0]);
    const int admitted = host::ProtocolAdmittedSlots(version);
    // Each slot has its own sentinel, so an entry beyond the version that was written, or moved
    // from another slot, no longer compares equal.
    for (int slot = admitted; slot < kVwSlotCount; ++slot)
      EXPECT_EQ(table.slots[static_cast<std::size_t>(slot)], host::ProtocolSentinel(slot));
  }
}

// A filter that writes every slot whatever the version.
void GreedyGetRtns(VwRoutine* table, uint16_t) {
  // Asks for the table of version 29 whatever version it was called with, then also fills two
  // slots of its own. At version 29 slot 18 may hold a routine, but slot 25 has to be null.
  VwGetRtns(table, 29);
  table[18] = table[0];
  table[25] = table[0];
}

TEST(ProtocolTable, AFilterWritingPastItsVersionIsCaught) {
  std::vector<std::string> errors;
  host::EntryTable table;
  EXPECT_FALSE(host::ProtocolGetTable(&GreedyGetRtns, 18, &table, &errors));
  // Version 18 admits slots 0 to 17, so each of the 14 slots from 18 to 31 has lost its sentinel
  // and gives one error.
  EXPECT_EQ(errors.size(), 14u);  // slots 18 to 31
  // The list is shared by both attempts and has to be emptied, or the 14 errors above would be
  // counted again.
  errors.clear();
  EXPECT_FALSE(host::ProtocolGetTable(&GreedyGetRtns, 29, &table, &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "slot 25 is not null");
}

// The filter's real table at version 29. The tests below use it as it is or replace single slots
// in it.
host::EntryTable FilterTable() {
  std::vector<std::string> errors;
  host::EntryTable table;
  EXPECT_TRUE(host::ProtocolGetTable(&VwGetRtns, 29, &table, &errors));
  return table;
}

TEST(ProtocolRun, TheInProcessFilterRefusesTheFileAndTheInstanceIsStillReleased) {
  const host::EntryTable table = FilterTable();
  // In little-endian order this is id 0x0809, length 8, version 0x0600 and type 0x0010, with four
  // of the eight declared data bytes present.
  const std::vector<uint8_t> bytes = {0x09, 0x08, 0x08, 0x00, 0x00, 0x06, 0x10, 0x00};
  host::MemFile mem;
  host::MemFileInit(&mem, bytes);
  host::ProtocolOptions options;
  options.file_id = 1500;  // not a file type the filter accepts
  host::ProtocolResult result;
  host::ProtocolRun(table, &mem.file, options, host::Script{}, &result);
  EXPECT_TRUE(result.instance);
  EXPECT_EQ(result.open_code, kVwDamaged);
  EXPECT_STREQ(host::ProtocolOpenCodeText(result.open_code), "damaged or unsupported file");
  EXPECT_TRUE(result.sections.empty());
  // A refused open is a normal result and not a protocol error: the instance was made before the
  // open, so it has to be released, while no section is started and the recorder keeps its single
  // first part.
  EXPECT_TRUE(result.released);
  // The message is evaluated just when the check fails, so errors[0] is not touched while the list
  // is empty.
  EXPECT_TRUE(result.errors.empty()) << result.errors[0];
  EXPECT_EQ(result.recorder.parts.size(), 1u);
}

TEST(ProtocolRun, SavedPositionRestoresTheRegionsExactly) {
  const host::EntryTable table = FilterTable();
  XlProc* proc = VwAllocProc();
  // Gives both regions known contents before the two fields are set.
  std::memset(proc, 0, sizeof(XlProc));
  proc->Data.GridRow = 41;
  proc->SectionData.PaperWidth = 3;
  std::vector<std::string> errors;
  host::SavedPosition saved;
  ASSERT_TRUE(host::ProtocolSave(table, proc, &saved, &errors));
  // The saved sizes must equal the whole structures, so every field travels with a saved position
  // and not just the two checked here.
  EXPECT_EQ(saved.data.size(), sizeof(xl::XlData));
  EXPECT_EQ(saved.section_data.size(), sizeof(xl::XlSectionData));
  // Both fields are changed after the save; without this the checks below would pass even if the
  // restore copied nothing.
  proc->Data.GridRow = 99;
  proc->SectionData.PaperWidth = 0;
  ASSERT_TRUE(host::ProtocolRestore(table, proc, &saved, &errors));
  EXPECT_EQ(proc->Data.GridRow, 41u);
  EXPECT_EQ(proc->SectionData.PaperWidth, 3u);
  EXPECT_TRUE(errors.empty());
  VwFreeProc(proc);
}

// A region copy that writes one byte more than VwGetInfo reports.
void* OverlongGetData(void* destination, XlProc* proc) {
  // Stands in for the real routine, so it must keep that signature: the caller reaches it through
  // the slot's generic type. The destination has to be larger than the reported size by at least
  // this one byte for the overrun to be noticed without harming other memory.
  std::memset(destination, 0, sizeof(xl::XlData) + 1);
  (void)proc;
  return destination;
}

TEST(ProtocolRun, ARegionCopyPastItsReportedSizeIsCaught) {
  host::EntryTable table = FilterTable();
  table.slots[kVwSlotGetData] = reinterpret_cast<VwRoutine>(&OverlongGetData);
  XlProc* proc = VwAllocProc();
  std::vector<std::string> errors;
  host::SavedPosition saved;
  EXPECT_FALSE(host::ProtocolSave(table, proc, &saved, &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("VwGetData wrote past"), std::string::npos);
  VwFreeProc(proc);
}

// Fake stream entry points that play a filter through the real instance,
// routine table and user words. The read counter of a section is kept in
// GridRow and the section number in SectionIndex, so a saved position
// carries them.
enum Fake { kTwoSections, kNeverEnds, kSilent, kAborts, kEndlessSections };

template <Fake F>
int32_t FakeOpen(BlockFile*, uint16_t, uint32_t, FilterInfo* info, XlProc* proc) {
  // Clearing Data sets SectionIndex and GridRow to 0, so the first section counts as 1 and the
  // first read as 1.
  std::memset(&proc->Data, 0, sizeof proc->Data);
  std::memcpy(info->type_name, "Fake", 5);
  return kVwOk;
}

template <Fake F>
int32_t FakeSection(BlockFile*, XlProc* proc) {
  // The index is raised before anything is sent and the read counter starts afresh, so FakeRead
  // can tell from Data alone which section and which read it is in.
  ++proc->Data.SectionIndex;
  proc->Data.GridRow = 0;
  xl::SoSetSectionAttr(1, 0, 0, proc);
  // This section is over as soon as it begins, and code 2 never follows, so the driver always has
  // a next section to ask for.
  if (F == kEndlessSections) xl::SoCheckpoint(3, 0, proc);
  return 0;
}

template <Fake F>
int32_t FakeRead(BlockFile*, XlProc* proc) {
  // Counted before use, so the first read of a section sees 1. The counter lives in the data
  // region, so a saved and restored position continues at the right read.
  const uint32_t read = ++proc->Data.GridRow;
  // Returns the end without any checkpoint, so the host is never told that the section is over.
  if (F == kSilent) return kVwEnd;
  if (F == kAborts) {
    xl::SoAbort(1, proc);
    return kVwEnd;
  }
  // Reads 1 to 4 each send a cell and a checkpoint 4; read 5 ends the section. Section 1 ends with
  // code 3, so another follows, and section 2 with code 2, the end of the file.
  if (F == kTwoSections && read == 5) {
    xl::SoCheckpoint(proc->Data.SectionIndex == 2 ? 2 : 3, 0, proc);
    return kVwEnd;
  }
  xl::SoBeginEmptyCell(1, 0, 0, 0, proc);
  xl::SoCheckpoint(4, 0, proc);
  return kVwOk;
}

int32_t FakeTell(BlockFile*, XlProc*) { return 0; }

BlockFile* FakeClose(BlockFile* file, XlProc* proc) {
  xl::SoCloseColumns(proc);  // a marker the trace shows
  return file;
}

template <Fake F>
host::EntryTable FakeTable() {
  // Starts from the real table and replaces just the five stream entries, so instance, routine
  // table and saved regions remain the filter's own. Each fake must have the signature of its
  // slot, because the cast hides a mismatch from the compiler.
  host::EntryTable table = FilterTable();
  table.slots[kVwSlotStreamOpen] = reinterpret_cast<VwRoutine>(&FakeOpen<F>);
  table.slots[kVwSlotStreamSection] = reinterpret_cast<VwRoutine>(&FakeSection<F>);
  table.slots[kVwSlotStreamRead] = reinterpret_cast<VwRoutine>(&FakeRead<F>);
  table.slots[kVwSlotStreamTell] = reinterpret_cast<VwRoutine>(&FakeTell);
  table.slots[kVwSlotStreamClose] = reinterpret_cast<VwRoutine>(&FakeClose);
  return table;
}

struct FakeRun {
  host::MemFile mem;
  host::ProtocolResult result;
};

void RunFake(const host::EntryTable& table, const host::ProtocolOptions& options,
             const host::Script& script, FakeRun* run) {
  // An empty file is enough, as none of the fake entry points reads from it.
  host::MemFileInit(&run->mem, {});
  host::ProtocolRun(table, &run->mem.file, options, script, &run->result);
}

bool HasError(const host::ProtocolResult& result, const std::string& part) {
  for (const std::string& e : result.errors)
    if (e.find(part) != std::string::npos) return true;
  return false;
}

TEST(ProtocolRun, ReadsEachSectionUntilItsEndAndStopsAtTheEndOfFile) {
  host::Script script;
  // The count runs on across sections. Each section sends four checkpoints 4, so number 3 falls in
  // read 3 of section 1 and number 6 in read 2 of section 2.
  script.checkpoints = {{4, 3, 1}};
  host::ProtocolOptions options;
  options.save_at_stops = options.restore_at_stops = true;
  FakeRun run;
  RunFake(FakeTable<kTwoSections>(), options, script, &run);
  const host::ProtocolResult& r = run.result;
  EXPECT_EQ(r.open_code, kVwOk);
  EXPECT_STREQ(r.info.type_name, "Fake");
  EXPECT_TRUE(r.errors.empty()) << r.errors[0];
  ASSERT_EQ(r.sections.size(), 2u);
  for (const host::SectionResult& s : r.sections) {
    // Five includes the read that returned the end. It also tests the restore: had the saved
    // GridRow not come back, the fifth read would fall elsewhere and the count would differ.
    EXPECT_EQ(s.reads, 5u);
    EXPECT_TRUE(s.ended);
    EXPECT_EQ(s.last_read, kVwEnd);
  }
  // Checkpoints 4 number 3, 6 of 8: one stop per section; each is saved and restored.
  EXPECT_EQ(r.sections[0].stops + r.sections[1].stops, 2u);
  EXPECT_EQ(r.saves, 2u);
  EXPECT_EQ(r.restores, 2u);
  // One part for what precedes the sections, then one for each. The close opens no part of its
  // own, so its marker is the last line of section 2.
  ASSERT_EQ(r.recorder.parts.size(), 3u);
  EXPECT_EQ(r.recorder.parts[1].label, "section 1");
  EXPECT_EQ(r.recorder.parts[1].lines.front(), "SoSetSectionAttr attribute=1 value=0 zero=0");
  EXPECT_EQ(r.recorder.parts[1].lines.back(), "SoCheckpoint code=3 zero=0 -> 0");
  EXPECT_EQ(r.recorder.parts[2].lines.back(), "SoCloseColumns");
  EXPECT_TRUE(r.released);
}

TEST(ProtocolRun, EveryLoopIsBoundedAndTheBoundIsReported) {
  struct Case {
    const char* what;
    host::EntryTable table;
    const char* error;
  };
  constexpr uint64_t kLimit = 500;
  // The two budget cases keep calling the host until the 500 are used up. The silent filter makes
  // no host call in its reads, so a separate limit of 16 fruitless reads in a row has to stop it.
  const Case cases[] = {
      {"reads without end", FakeTable<kNeverEnds>(),
       "hang: over the work budget of 500 host calls"},
      {"silent reads", FakeTable<kSilent>(), "16 reads in a row returned -1"},
      {"sections without end", FakeTable<kEndlessSections>(),
       "hang: over the work budget of 500 host calls"},
  };
  for (const Case& c : cases) {
    // A fresh budget for each case, so that calls spent by one do not shorten the next. The
    // options hold its address, so it must live until the run is over.
    host::WorkBudget budget;
    budget.limit = kLimit;
    host::ProtocolOptions options;
    options.budget = &budget;
    FakeRun run;
    RunFake(c.table, options, host::Script{}, &run);
    EXPECT_TRUE(HasError(run.result, c.error)) << c.what;
    EXPECT_FALSE(run.result.sections.empty()) << c.what;
    // Over budget the driver calls nothing but the close and the release.
    EXPECT_LE(run.result.calls, kLimit + 8) << c.what;
    EXPECT_TRUE(run.result.released) << c.what;
  }
}

TEST(ProtocolRun, AfterAnAbortNothingIsReadAndTheCloseFollowsUnlessTurnedOff) {
  // With the close turned off the abort must stay the last call recorded; with it on, the close
  // marker follows. In both cases the section has had one read, and the abort does not count as a
  // protocol error.
  for (bool close : {true, false}) {
    host::ProtocolOptions options;
    options.close_after_abort = close;
    FakeRun run;
    RunFake(FakeTable<kAborts>(), options, host::Script{}, &run);
    const host::ProtocolResult& r = run.result;
    EXPECT_TRUE(r.recorder.aborted);
    ASSERT_EQ(r.sections.size(), 1u);
    EXPECT_EQ(r.sections[0].reads, 1u);
    EXPECT_EQ(r.recorder.parts.back().lines.back(), close ? "SoCloseColumns" : "SoAbort reason=1");
    EXPECT_TRUE(r.errors.empty());
  }
}

}  // namespace

// ---- chart calls ----

// A chart payload is checked against its code's catalogue entry: the
// routine and the size. A call that fits keeps its payload; one that does
// not is a protocol error and its payload is not read.
TEST(RecorderChart, PayloadsAreCheckedAgainstTheCatalogue) {
  struct Case {
    const char* name;
    bool object;  // SoChartObject, else SoChartAttribute
    uint32_t code, size;
    bool with_record;
    const char* error;  // null: no error
  };
  // The codes appear in decimal in the messages: 0x414 is 1044 and 0x499 is 1177. A code of size 0
  // passes with a null record, while a code of size 4 needs one.
  const Case cases[] = {
      {"series_begin", true, 0x470, 4, true, nullptr},
      {"chart_type", false, 0x414, 4, true, nullptr},
      {"chart_begin", true, 0x410, 0, false, nullptr},
      {"wrong_size", false, 0x414, 8, true, "SoChartAttribute: chart code 1044 has size 8, not 4"},
      {"other_routine", true, 0x414, 4, true,
       "SoChartObject: chart code 1044 belongs to the other routine"},
      {"unknown_code", true, 0x499, 0, false,
       "SoChartObject: chart code 1177 is not in the catalogue"},
      {"null_record", true, 0x470, 4, false, "SoChartObject: null chart record"},
  };
  for (const Case& c : cases) {
    Fixture f;
    Init(&f);
    // Two words, so that the wrong_size case, which claims 8 bytes, really has 8 behind its
    // pointer.
    const uint32_t words[2] = {0x01020304, 0x05060708};
    const void* record = c.with_record ? words : nullptr;
    if (c.object) {
      host::RecordSoChartObject(c.code, c.size, record, f.u1, f.u2);
    } else {
      host::RecordSoChartAttribute(c.code, c.size, record, f.u1, f.u2);
    }
    // A rejected call is still recorded; it just has no payload, as the empty value below shows.
    const host::RecordedCall& call = f.rec.parts[0].calls.back();
    if (c.error == nullptr) {
      EXPECT_TRUE(f.rec.errors.empty()) << c.name << ": " << f.rec.errors.front();
      EXPECT_EQ(call.value.size(), c.size) << c.name;
    } else {
      ASSERT_EQ(f.rec.errors.size(), 1u) << c.name;
      EXPECT_EQ(f.rec.errors[0], c.error) << c.name;
      EXPECT_TRUE(call.value.empty()) << c.name;
    }
  }
}

// The chart tree of a section: whole, or the first thing that breaks it.
TEST(ViewChart, TellsAWholeChartFromABrokenOne) {
  struct Step {
    bool object;
    uint32_t code;
    uint32_t word;  // the payload of a 4-byte code
  };
  // Object 0x470 is closed by 0x471 and 0x410 by 0x411, while the attributes stand in between. The
  // broken variants below are cut from this list by position, so a step added or moved here shifts
  // what they remove.
  const std::vector<Step> whole = {{true, 0x410, 0},  {true, 0x470, 7},  {false, 0x472, 1},
                                   {true, 0x471, 0},  {false, 0x412, 0}, {false, 0x413, 3},
                                   {false, 0x414, 1}, {false, 0x415, 8}, {true, 0x411, 0}};
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool end_checkpoint;
    std::string problem;
  };
  std::vector<Step> unclosed = whole;
  // Removes 0x471, so the chart's own close arrives while the series is still open.
  unclosed.erase(unclosed.begin() + 3);
  std::vector<Step> late_open = whole;
  late_open.erase(late_open.begin());
  std::vector<Step> no_flags = whole;
  no_flags.erase(no_flags.begin() + 7);
  std::vector<Step> attribute_after_close = whole;
  attribute_after_close.push_back({false, 0x472, 4});
  std::vector<Step> second_type = whole;
  // Position 7 is right after the first 0x414, so the repeat comes while the chart is still open
  // and is reported as a second type, not as a call after the close.
  second_type.insert(second_type.begin() + 7, {false, 0x414, 4});
  std::vector<Step> second_flags = whole;
  second_flags.insert(second_flags.begin() + 8, {false, 0x415, 0});
  const Case cases[] = {
      {"whole", whole, true, ""},
      {"no_end_checkpoint", whole, false, "the section does not end with checkpoint 3 or 2"},
      {"series_not_closed", unclosed, true, "0x411 closes 0x470"},
      {"no_chart_open", late_open, true, "the first chart call is 0x470, not 0x410"},
      {"no_flags", no_flags, true, "no chart flags (0x415)"},
      {"attribute_after_close", attribute_after_close, true, "0x472 after the chart's close"},
      {"second_type", second_type, true, "a second chart type (0x414)"},
      {"second_flags", second_flags, true, "a second chart flags (0x415)"},
  };
  for (const Case& c : cases) {
    Fixture f;
    Init(&f);
    host::RecordSoSetSectionAttr(8, 1, 0, f.u1, f.u2);
    for (const Step& step : c.steps) {
      // Every step has to be sent with the size its code requires: 4 bytes for these codes, 116
      // for 0x412 and none for the others. A wrong size would be a recorder error and stop the
      // test before the chart tree is looked at.
      const bool sized =
          step.code == 0x470 || (step.code >= 0x413 && step.code <= 0x415) || step.code == 0x472;
      const std::vector<uint8_t> frame(116, 0);
      const void* record = sized                ? static_cast<const void*>(&step.word)
                           : step.code == 0x412 ? frame.data()
                                                : nullptr;
      const uint32_t size = sized ? 4 : step.code == 0x412 ? 116 : 0;
      if (step.object) {
        host::RecordSoChartObject(step.code, size, record, f.u1, f.u2);
      } else {
        host::RecordSoChartAttribute(step.code, size, record, f.u1, f.u2);
      }
    }
    if (c.end_checkpoint) host::RecordSoCheckpoint(3, 0, f.u1, f.u2);
    ASSERT_TRUE(f.rec.errors.empty()) << c.name << ": " << f.rec.errors.front();
    host::ViewChart chart;
    // The calls are fed in the order received. What is missing, such as the flags or the end
    // checkpoint, is known just when no call is left, so ViewChartFinish comes last.
    for (const host::RecordedCall& call : f.rec.parts[0].calls) host::ViewChartStep(call, &chart);
    host::ViewChartFinish(&chart);
    EXPECT_EQ(chart.problem, c.problem) << c.name;
    // Holds for the broken charts too: the kind comes from section attribute 8 with value 1 and
    // does not depend on the tree being whole.
    EXPECT_EQ(host::ViewChartKind(chart), "embedded chart") << c.name;
    if (c.problem.empty()) {
      ASSERT_EQ(chart.series.size(), 1u);
      EXPECT_EQ(chart.series[0].id, 7u);
      EXPECT_EQ(chart.series[0].type, 1u);
      EXPECT_EQ(chart.flags, 8u);
    }
  }
}

// The legend, the pie slices and the text styles of a chart as the views
// show them: entries by their text or by their cells, a cell's section by
// the name of the section received with that number ("#n" for a number no
// section had), each slice's brush and explosion from the two pie
// pseudo-series.
TEST(ViewChart, ShowsLegendEntriesSlicesAndTextStyles) {
  Fixture f;
  Init(&f);
  // The word is the lambda's own parameter and is gone after the call, so this works because the
  // recorder copies payloads while it is being called.
  const auto object = [&](uint32_t code, uint32_t word = 0, bool sized = false) {
    host::RecordSoChartObject(code, sized ? 4 : 0, sized ? &word : nullptr, f.u1, f.u2);
  };
  const auto attribute = [&](uint32_t code, uint32_t word) {
    host::RecordSoChartAttribute(code, 4, &word, f.u1, f.u2);
  };
  host::RecordSoSetSectionAttr(8, 1, 0, f.u1, f.u2);
  object(0x410);
  object(0x420);
  // 4 becomes the legend's position and 2 its number of entries. Orientation and placement are not
  // sent and show as "-" in the text.
  attribute(0x426, 4);
  attribute(0x425, 2);
  // Each pair of 0x400 and 0x401 inside the legend encloses one entry. The first is given by its
  // characters, without the closing control 13, and the second by two cell references.
  object(0x400);
  host::RecordSoEmitChar('A', f.u1, f.u2);
  host::RecordSoEmitChar('b', f.u1, f.u2);
  host::RecordSoEmitControl(13, f.u1, f.u2);
  object(0x401);
  object(0x400);
  // The fields are section, column and row, while the view prints row before column: {1, 2, 3}
  // appears as [Data, 3, 2]. No section has number 5, so the other reference appears as [#5, 0,
  // 0], and with a null name in JSON.
  const ChartCellRef known{1, 2, 3}, unknown{5, 0, 0};
  host::RecordSoCellReference(&known, 0x35000000, 0, 9, f.u1, f.u2);
  host::RecordSoCellReference(&unknown, 0x35000000, 0, 9, f.u1, f.u2);
  object(0x401);
  object(0x421);
  // Each pseudo-series supplies half of slice 0: 258 its brush and 257 its explosion. The view
  // must merge them into one slice, so the expected text has a single line with both.
  for (const uint32_t type : {258u, 257u}) {
    object(0x470, type - 255, true);
    attribute(0x472, type);
    object(0x47C);
    object(0x400);
    if (type == 258) {
      const ChartBrush brush{0, 0x02112233, 0};
      host::RecordSoChartAttribute(0x102, sizeof brush, &brush, f.u1, f.u2);
    } else {
      // Three words are passed, and the first, 25, is the one shown as the explosion.
      const uint32_t explosion[3] = {25, 0, 0};
      host::RecordSoCellValue(14, 0, explosion, f.u1, f.u2);
    }
    object(0x401);
    object(0x47D);
    object(0x471);
  }
  const TagInfo info{28, 0x0500FFFF, 1, 0, 0, 0xFFFFFFFF, 0};
  // The font, size and colour sent between this tag and its close make up one text style, listed
  // under the tag's id 0x0500FFFF.
  host::RecordSoOpenTag(0xA008001C, 0x0500FFFF, &info, f.u1, f.u2);
  host::RecordSoSetFont(5, f.u1, f.u2);
  host::RecordSoSetFontSize(10, f.u1, f.u2);
  host::RecordSoSetTextColor(0, 0x02000000, f.u1, f.u2);
  host::RecordSoCloseTag(0xA008001C, 0x0500FFFF, f.u1, f.u2);
  ASSERT_TRUE(f.rec.errors.empty()) << f.rec.errors.front();
  host::ViewChart chart;
  for (const host::RecordedCall& call : f.rec.parts[0].calls) host::ViewChartStep(call, &chart);
  // The section number is the index into this list, so it can be filled in after the steps but
  // must be there before the views are written.
  chart.section_names = {"Chart1", "Data"};
  const std::string text = host::ViewChartText(chart);
  EXPECT_NE(text.find("  legend: position 4, orientation -, placement -, entries 2\n"
                      "    entry \"Ab\"\n"
                      "    entry [Data, 3, 2] [#5, 0, 0]\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("    slice 0: pen -, brush 0x0 0x2112233 0x0, explosion 25\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  text style 0x500FFFF: font 5, size 10, colour 0/0x2000000\n"),
            std::string::npos)
      << text;
  // The JSON gives the same facts with unset values as null in place of "-" and the brush in
  // decimal: 0x02112233 is 34677299.
  const std::string json = host::ViewChartJson(chart);
  EXPECT_NE(json.find("\"entries\":[{\"text\":\"Ab\"},{\"refs\":[{\"section\":1,\"name\":\"Data\","
                      "\"row\":3,\"column\":2},{\"section\":5,\"name\":null,\"row\":0,\"column\":0}"
                      "]}]"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"slices\":[{\"pen\":null,\"brush\":[0,34677299,0],\"explosion\":25}]"),
            std::string::npos)
      << json;
}
