// Character sets and character output: the character-set words of code pages
// and font bytes, the lead bytes of the four double-byte sets, the pairs of
// cell styles, and the characters that reach the host for mixed texts.
#include "filter/format/charsets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "filter/frame/base/open_state.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/entry_points.h"
#include "filter/tables/code_pages.h"
#include "host/mem_file.h"
#include "host/recording_host.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/filter_run.h"
#include "tests/support/test_instance.h"

namespace {

using testing_support::FilterRun;
using testing_support::TestInstance;

constexpr uint32_t kShiftJis = 0x13A40000;
constexpr uint32_t kGb = 0x13A80000;
constexpr uint32_t kKorean = 0x13B50000;
constexpr uint32_t kBig5 = 0x13B60000;
constexpr uint32_t kAnsi = 0x14E40100;
constexpr uint32_t kUtf16 = 0x14B00000;
constexpr uint32_t kDefault = 0x00030100;
constexpr uint32_t kLegendKey = 0x35000000;

// A test instance with the recording host installed, and the pairs it
// recorded freed at the end (the instance itself frees only its palette).
struct Output {
  TestInstance t{{}};
  host::Recorder rec;

  Output() {
    host::RecorderInit(&rec, {});
    for (uint16_t id = 1; id <= kSoRoutineCount; ++id) {
      if (SoRoutine routine = host::RecorderRoutine(id)) VwSetSoRtn(id, routine, t.proc);
    }
    VwSetUser(host::RecorderUser1(&rec), host::RecorderUser2(&rec), t.proc);
  }
  ~Output() { xl::ReleaseCharsetPairs(t.proc); }

  XlProc* proc() { return t.proc; }

  // What reached the host so far, one entry per character or call:
  // "82A0" for SoEmitChar(0x82A0), "^5" for SoEmitControl(5), other calls
  // by name. Taking it starts a new part.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    for (const host::RecordedCall& call : rec.parts.back().calls) {
      if (call.id == kSoEmitChar) {
        for (uint32_t unit : call.units) {
          char text[16];
          std::snprintf(text, sizeof text, "%X", unit);
          out.emplace_back(text);
        }
      } else if (call.id == kSoEmitControl) {
        std::string control = "^";
        control += std::to_string(call.words[0]);
        out.push_back(control);
      } else {
        out.push_back(testing_support::Brief(call));
      }
    }
    host::RecorderBeginPart(&rec, "next");
    return out;
  }
};

using Events = std::vector<std::string>;

// --- Character-set words -------------------------------------------------

TEST(CharsetWordTest, EveryCodePageKind) {
  struct Case {
    uint16_t code_page;
    uint32_t charset;
  };
  const Case cases[] = {
      {1252, 0x14E40100},
      {437, 0x11B50100},
      {1251, 0x14E30100},
      {874, 0x136A0100},
      {850, 0x13520100},
      {932, kShiftJis},
      {936, kGb},
      {949, kKorean},
      {950, kBig5},
      {1200, kUtf16},
      {10000, 0x80000100},
      {10001, 0x80010100},
      {10006, 0x80060100},
      {10011, 0x800B0100},
      // Past the twelve Mac pages, and the Johab page, the single-byte form.
      {10012, 0x371C0100},
      {1361, 0x15510100},
      {9999, 0x370F0100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xl::HostCharsetOfCodePage(c.code_page), c.charset) << c.code_page;
  }
}

TEST(CharsetWordTest, DoubleByteAndUnicodeWordsAreTheCodePageWithoutTheLowWord) {
  for (uint16_t cp : {932, 936, 949, 950, 1200}) {
    const uint32_t word = xl::HostCharsetOfCodePage(cp);
    EXPECT_EQ(word, 0x10000000u | uint32_t{cp} << 16) << cp;
    EXPECT_EQ(word | 0x0100u, xl::SingleByteCharset(cp)) << cp;
    EXPECT_EQ(xl::IsDoubleByteCharset(word), cp != 1200) << cp;
  }
  for (uint32_t word : {kAnsi, kUtf16, kDefault, 0x20000100u, 0x13A40100u, 0u, 0x80000100u}) {
    EXPECT_FALSE(xl::IsDoubleByteCharset(word)) << std::hex << word;
  }
}

TEST(CharsetWordTest, FontCharacterSetBytes) {
  constexpr uint32_t kWorkbook = 0x12345678;
  struct Case {
    uint8_t byte;
    uint32_t charset;
  };
  const Case cases[] = {{0, kAnsi},      {2, 0x20000100},  {128, kShiftJis},  {129, kKorean},
                        {134, kGb},      {136, kBig5},     {255, 0x11B50100}, {1, kWorkbook},
                        {77, kWorkbook}, {130, kWorkbook}, {254, kWorkbook}};
  for (const Case& c : cases) {
    EXPECT_EQ(xl::HostCharsetOfFontByte(c.byte, kWorkbook), c.charset) << int{c.byte};
  }
}

// --- Lead bytes ----------------------------------------------------------

struct LeadCase {
  uint32_t charset;
  std::vector<std::pair<int, int>> ranges;  // inclusive
};

const LeadCase kLeadCases[] = {
    {kShiftJis, {{0x81, 0x9F}, {0xE0, 0xFC}}},
    {kGb, {{0xA1, 0xA9}, {0xB0, 0xF7}}},
    {kKorean, {{0xA1, 0xAC}, {0xB0, 0xC8}, {0xCA, 0xFD}}},
    {kBig5, {{0xA1, 0xC6}, {0xC9, 0xF9}}},
};

bool InCase(const LeadCase& c, int byte) {
  for (auto [first, last] : c.ranges) {
    if (byte >= first && byte <= last) return true;
  }
  return false;
}

// Every byte of every set against the ranges: the first and last lead byte
// of each range and the bytes just outside come out of the sweep.
TEST(LeadByteTest, EveryByteOfEveryDoubleByteSet) {
  for (const LeadCase& c : kLeadCases) {
    int leads = 0;
    for (int byte = 0; byte < 256; ++byte) {
      const uint16_t expected = InCase(c, byte) ? 1 : 0;
      leads += expected;
      EXPECT_EQ(xl::XLIsLeadByte(c.charset, static_cast<uint32_t>(byte)), expected)
          << std::hex << c.charset << " " << byte;
      EXPECT_EQ(xl::XLLeadByte(c.charset, static_cast<uint32_t>(byte)), expected)
          << std::hex << c.charset << " " << byte;
    }
    for (auto [first, last] : c.ranges) {
      EXPECT_EQ(xl::XLLeadByte(c.charset, static_cast<uint32_t>(first)), 1);
      EXPECT_EQ(xl::XLLeadByte(c.charset, static_cast<uint32_t>(last)), 1);
      EXPECT_EQ(xl::XLLeadByte(c.charset, static_cast<uint32_t>(first - 1)), 0);
      if (last < 0xFF) {
        EXPECT_EQ(xl::XLLeadByte(c.charset, static_cast<uint32_t>(last + 1)), 0);
      }
    }
    EXPECT_GT(leads, 50);
  }
}

TEST(LeadByteTest, NamedBytesOfTheNarrowRanges) {
  // 936: the bytes a wider range would take are single bytes here.
  for (uint32_t byte : {0xAAu, 0xAFu, 0xF8u, 0xFEu}) EXPECT_EQ(xl::XLLeadByte(kGb, byte), 0);
  // 949 skips 0xC9, 950 skips 0xC7 and 0xC8.
  EXPECT_EQ(xl::XLLeadByte(kKorean, 0xC9), 0);
  EXPECT_EQ(xl::XLLeadByte(kBig5, 0xC7), 0);
  EXPECT_EQ(xl::XLLeadByte(kBig5, 0xC8), 0);
  EXPECT_EQ(xl::XLLeadByte(kShiftJis, 0xA0), 0);  // half-width katakana start at 0xA1
  EXPECT_EQ(xl::XLLeadByte(kShiftJis, 0xFD), 0);
}

TEST(LeadByteTest, OtherSetsAndWidthsHaveNone) {
  for (uint32_t charset : {kAnsi, kUtf16, kDefault, 0x20000100u, 0x13A40100u, 0x15510000u,
                           0x80000100u, 0u, 0xFFFFFFFFu}) {
    for (uint32_t byte = 0; byte < 256; ++byte) {
      ASSERT_EQ(xl::XLIsLeadByte(charset, byte), 0) << std::hex << charset << " " << byte;
    }
  }
  // XLIsLeadByte looks at the low 8 bits, XLLeadByte at the low 16.
  EXPECT_EQ(xl::XLIsLeadByte(kShiftJis, 0x0182), 1);
  EXPECT_EQ(xl::XLLeadByte(kShiftJis, 0x0182), 0);
  EXPECT_EQ(xl::XLLeadByte(kShiftJis, 0x10082), 1);
  EXPECT_EQ(xl::XLLeadByte(kShiftJis, 0x8200), 0);
}

// --- One character -------------------------------------------------------

TEST(OutputCharTest, ControlsAndOtherCharacters) {
  struct Case {
    uint32_t character;
    Events by_style;  // XLOutputChar
    Events given;     // XLOutputCharWithCharSet
  };
  const Case cases[] = {
      {0x09, {"^1"}, {"^1"}},       {0x0A, {"^5"}, {"^5"}},     {0x0D, {}, {"D"}},
      {0x00, {"0"}, {"0"}},         {0x08, {"8"}, {"8"}},       {0x0B, {"B"}, {"B"}},
      {0x0C, {"C"}, {"C"}},         {0x1F, {"1F"}, {"1F"}},     {0x20, {"20"}, {"20"}},
      {0x7E, {"7E"}, {"7E"}},       {0x7F, {"7F"}, {"7F"}},     {0xFF, {"FF"}, {"FF"}},
      {0x3042, {"3042"}, {"3042"}}, {0x010D, {"10D"}, {"10D"}},
  };
  for (const Case& c : cases) {
    Output out;
    EXPECT_EQ(xl::XLOutputChar(c.character, out.proc()), 0);
    EXPECT_EQ(out.Take(), c.by_style) << c.character;
    EXPECT_EQ(xl::XLOutputCharWithCharSet(kShiftJis, c.character, out.proc()), 0);
    EXPECT_EQ(out.Take(), c.given) << c.character;
  }
}

TEST(OutputCharTest, TheStyleOfTheTextDecidesTheLeadBytes) {
  Output out;
  out.proc()->Data.TextXfKey = 5;
  EXPECT_EQ(xl::XLOutputChar(0x82, out.proc()), 0) << "an empty table sends every byte";
  EXPECT_EQ(out.Take(), Events{"82"});

  xl::XLCheckCharSet(5, kShiftJis, out.proc());
  EXPECT_EQ(xl::XLOutputChar(0x82, out.proc()), 1);
  EXPECT_EQ(xl::XLOutputChar(0x41, out.proc()), 0);
  EXPECT_EQ(xl::XLOutputChar(0x0182, out.proc()), 0);
  EXPECT_EQ(out.Take(), (Events{"41", "182"}));

  for (uint32_t key : {6u, 0u, 0xFFFFu, 0x10005u, kLegendKey}) {
    out.proc()->Data.TextXfKey = key;
    EXPECT_EQ(xl::XLOutputChar(0x82, out.proc()), 0) << key;
    EXPECT_EQ(out.Take(), Events{"82"}) << key;
  }
}

TEST(OutputCharTest, TheFirstPairOfAKeyDecides) {
  Output out;
  xl::XLCheckCharSet(5, kKorean, out.proc());
  xl::XLCheckCharSet(5, kShiftJis, out.proc());
  out.proc()->Data.TextXfKey = 5;
  EXPECT_EQ(xl::XLOutputChar(0x81, out.proc()), 0) << "0x81 leads in Shift-JIS, not in Korean";
  EXPECT_EQ(out.Take(), Events{"81"});
  EXPECT_EQ(xl::XLOutputChar(0xB0, out.proc()), 1);
  EXPECT_EQ(xl::CharsetOfStyle(5, out.proc()), kKorean);
}

TEST(OutputCharTest, GivenSetIgnoresThePairs) {
  Output out;
  xl::XLCheckCharSet(5, kShiftJis, out.proc());
  out.proc()->Data.TextXfKey = 5;
  EXPECT_EQ(xl::XLOutputCharWithCharSet(kAnsi, 0x82, out.proc()), 0);
  EXPECT_EQ(xl::XLOutputCharWithCharSet(kBig5, 0xC9, out.proc()), 1);
  EXPECT_EQ(xl::XLOutputCharWithCharSet(kBig5, 0xC8, out.proc()), 0);
  EXPECT_EQ(xl::XLOutputCharWithCharSet(0x13A40100, 0x82, out.proc()), 0);
  EXPECT_EQ(out.Take(), (Events{"82", "C8", "82"}));
}

// --- Whole texts ---------------------------------------------------------

TEST(OutputTextTest, MixedByteTextsOfAStyle) {
  struct Case {
    const char* name;
    uint32_t charset;  // recorded for the text's style, 0 none
    std::vector<uint8_t> text;
    Events sent;
  };
  const Case cases[] = {
      {"shift-jis pairs, controls, dropped return",
       kShiftJis,
       {0x41, 0x82, 0xA0, 0x09, 0x0D, 0x0A, 0x93, 0xFA, 0x42},
       {"41", "82A0", "^1", "^5", "93FA", "42"}},
      {"a trail byte is taken whatever it is",
       kShiftJis,
       {0x82, 0x82, 0x41, 0x81, 0x0A},
       {"8282", "41", "810A"}},
      {"half-width katakana are single bytes", kShiftJis, {0xB1, 0xDF, 0xA0}, {"B1", "DF", "A0"}},
      {"936 narrow ranges", kGb, {0xAA, 0xB0, 0xA1, 0xF8}, {"AA", "B0A1", "F8"}},
      {"949", kKorean, {0xB0, 0xA1, 0xC9, 0x41}, {"B0A1", "C9", "41"}},
      {"950", kBig5, {0xA4, 0x40, 0xC7, 0xC9, 0x40}, {"A440", "C7", "C940"}},
      {"no pair: bytes are characters", 0, {0x82, 0xA0, 0x0D}, {"82", "A0"}},
      {"empty text", kShiftJis, {}, {}},
  };
  for (const Case& c : cases) {
    Output out;
    if (c.charset != 0) xl::XLCheckCharSet(7, c.charset, out.proc());
    out.proc()->Data.TextXfKey = 7;
    EXPECT_EQ(xl::XLOutputByteText(c.text, out.proc()), c.text.size()) << c.name;
    EXPECT_EQ(out.Take(), c.sent) << c.name;
  }
}

TEST(OutputTextTest, GivenSetSendsCarriageReturns) {
  Output out;
  const std::vector<uint8_t> text{0x0D, 0x0A, 0x82, 0xA0, 0x0D};
  EXPECT_EQ(xl::XLOutputByteTextWithCharSet(kShiftJis, text, out.proc()), 5u);
  EXPECT_EQ(out.Take(), (Events{"D", "^5", "82A0", "D"}));
}

// A lead byte at the end of the text is sent alone: the byte that follows it
// in memory (here a valid trail byte) is not part of the text and is never
// read; a text of exactly one lead byte in its own block shows the same
// under the address checker.
TEST(OutputTextTest, ALeadByteAtTheEndIsSentAlone) {
  const std::vector<uint8_t> memory{0x41, 0x82, 0xA0};
  const std::span<const uint8_t> text(memory.data(), 2);
  {
    Output out;
    xl::XLCheckCharSet(7, kShiftJis, out.proc());
    out.proc()->Data.TextXfKey = 7;
    EXPECT_EQ(xl::XLOutputByteText(text, out.proc()), 2u);
    EXPECT_EQ(out.Take(), (Events{"41", "82"}));
  }
  {
    Output out;
    EXPECT_EQ(xl::XLOutputByteTextWithCharSet(kShiftJis, text, out.proc()), 2u);
    EXPECT_EQ(out.Take(), (Events{"41", "82"}));
    const std::vector<uint8_t> alone{0xE0};
    EXPECT_EQ(xl::XLOutputByteTextWithCharSet(kShiftJis, alone, out.proc()), 1u);
    EXPECT_EQ(out.Take(), Events{"E0"});
  }
}

// A stop inside the text (the start of the next font run): characters begin
// before it, and a pair that begins just before it takes its trail byte from
// the stop, which the count reports.
TEST(OutputTextTest, StopInsideTheText) {
  const std::vector<uint8_t> text{0x61, 0x82, 0xA0, 0x62};
  struct Case {
    uint32_t stop;
    uint32_t consumed;
    Events sent;
  };
  const Case cases[] = {
      {0, 0, {}},
      {1, 1, {"61"}},
      {2, 3, {"61", "82A0"}},
      {3, 3, {"61", "82A0"}},
      {4, 4, {"61", "82A0", "62"}},
      {100, 4, {"61", "82A0", "62"}},
  };
  for (const Case& c : cases) {
    Output out;
    EXPECT_EQ(xl::XLOutputByteTextWithCharSet(kShiftJis, text, c.stop, out.proc()), c.consumed)
        << c.stop;
    EXPECT_EQ(out.Take(), c.sent) << c.stop;
  }
  Output out;
  const std::span<const uint8_t> ending(text.data(), 2);
  EXPECT_EQ(xl::XLOutputByteTextWithCharSet(kShiftJis, ending, 2, out.proc()), 2u)
      << "the pair cannot take a byte past the text";
  EXPECT_EQ(out.Take(), (Events{"61", "82"}));
}

TEST(OutputTextTest, WideTextSendsEveryUnit) {
  Output out;
  xl::XLCheckCharSet(3, kShiftJis, out.proc());
  out.proc()->Data.TextXfKey = 3;
  const std::vector<uint16_t> text{0x41, 0x82, 0x0D, 0x0A, 0x3042, 0x09, 0xFF0D};
  xl::XLOutputWideText(text, out.proc());
  EXPECT_EQ(out.Take(), (Events{"41", "82", "^5", "3042", "^1", "FF0D"}));
}

// --- The pairs -----------------------------------------------------------

TEST(CharsetPairTest, OnlyDoubleByteSetsAreRecorded) {
  Output out;
  for (uint32_t charset : {kAnsi, kUtf16, kDefault, 0x20000100u, 0x13A40100u, 0x13B50001u}) {
    xl::XLCheckCharSet(1, charset, out.proc());
  }
  EXPECT_EQ(out.proc()->Work.CharsetPairCount, 0u);
  EXPECT_EQ(xl::CharsetOfStyle(1, out.proc()), 0u);
  for (uint32_t charset : {kShiftJis, kGb, kKorean, kBig5}) {
    xl::XLCheckCharSet(charset >> 16, charset, out.proc());
    EXPECT_EQ(xl::CharsetOfStyle(charset >> 16, out.proc()), charset);
  }
  EXPECT_EQ(out.proc()->Work.CharsetPairCount, 4u);
  EXPECT_TRUE(out.Take().empty()) << "recording sends nothing";
}

// A Shift-JIS workbook of thousands of styles whose XF pass runs again at
// every section start, with the sets of the later passes differing: every
// key keeps its first set, the table holds one pair per key in the order the
// keys first came, and it grows by doubling.
TEST(CharsetPairTest, ThousandsOfStylesOverSeveralPasses) {
  Output out;
  constexpr uint32_t kStyles = 6000;
  const uint32_t sets[] = {kShiftJis, kGb, kKorean, kBig5};
  auto first_set = [&](uint32_t key) { return key % 5 == 4 ? 0u : sets[key % 4]; };
  for (uint32_t pass = 0; pass < 3; ++pass) {
    for (uint32_t key = 0; key < kStyles; ++key) {
      const uint32_t charset = pass == 0 ? first_set(key) : sets[(key + pass) % 4];
      xl::XLCheckCharSet(key, charset == 0 ? kAnsi : charset, out.proc());
    }
  }
  const xl::XlWorkState& w = out.proc()->Work;
  // Keys with key % 5 == 4 had no double-byte set in the first pass and take
  // the set of the second.
  EXPECT_EQ(w.CharsetPairCount, kStyles);
  EXPECT_GE(w.CharsetPairCapacity, w.CharsetPairCount);
  EXPECT_LT(w.CharsetPairCapacity, 2 * w.CharsetPairCount);
  uint32_t first_pass_pairs = 0;
  for (uint32_t key = 0; key < kStyles; ++key) {
    const uint32_t expected = first_set(key) != 0 ? first_set(key) : sets[(key + 1) % 4];
    ASSERT_EQ(xl::CharsetOfStyle(key, out.proc()), expected) << key;
    if (first_set(key) != 0) {
      ASSERT_EQ(w.CharsetPairTable[first_pass_pairs].key, key);
      ASSERT_EQ(w.CharsetPairTable[first_pass_pairs].charset, expected);
      ++first_pass_pairs;
    }
  }
  EXPECT_EQ(w.CharsetPairTable[first_pass_pairs].key, 4u) << "second-pass pairs follow";
  EXPECT_EQ(xl::CharsetOfStyle(kStyles, out.proc()), 0u);
  EXPECT_EQ(xl::CharsetOfStyle(kLegendKey, out.proc()), 0u);

  // The texts of two styles split by their own sets.
  const std::vector<uint8_t> text{0x81, 0x40, 0xB0, 0xA1};
  out.proc()->Data.TextXfKey = 4000;  // Shift-JIS: 0xB0 and 0xA1 are single bytes
  xl::XLOutputByteText(text, out.proc());
  EXPECT_EQ(out.Take(), (Events{"8140", "B0", "A1"}));
  out.proc()->Data.TextXfKey = 4002;  // Korean: 0x81 is a single byte
  xl::XLOutputByteText(text, out.proc());
  EXPECT_EQ(out.Take(), (Events{"81", "40", "B0A1"}));
}

TEST(CharsetPairTest, KeysBeyondTheXfRangeAreFoundToo) {
  Output out;
  xl::XLCheckCharSet(0x10000, kKorean, out.proc());
  xl::XLCheckCharSet(0x10000, kShiftJis, out.proc());
  xl::XLCheckCharSet(0xFFFF, kBig5, out.proc());
  xl::XLCheckCharSet(0xFFFFFFFF, kGb, out.proc());
  EXPECT_EQ(out.proc()->Work.CharsetPairCount, 3u);
  EXPECT_EQ(xl::CharsetOfStyle(0x10000, out.proc()), kKorean);
  EXPECT_EQ(xl::CharsetOfStyle(0xFFFF, out.proc()), kBig5);
  EXPECT_EQ(xl::CharsetOfStyle(0xFFFFFFFF, out.proc()), kGb);
  EXPECT_EQ(xl::CharsetOfStyle(0x10001, out.proc()), 0u);
  EXPECT_EQ(xl::CharsetOfStyle(0xFFFE, out.proc()), 0u);
  EXPECT_EQ(xl::CharsetOfStyle(0, out.proc()), 0u);
}

// The pairs belong to the open: the close frees them, and the next open of
// the same instance starts with none.
TEST(CharsetPairTest, CloseFreesThePairsAndTheNextOpenHasNone) {
  const fixture::Bytes file = fixture::Stream(fixture::Substream(
      fixture::Biff::k8, fixture::BofType::kWorksheet, {fixture::Number(0, 0, 15, 1.5)}));
  FilterRun run(file);
  ASSERT_EQ(run.Open(1438), 0);
  EXPECT_EQ(run.proc->Work.CharsetPairCount, 0u);
  EXPECT_EQ(run.proc->Work.CharsetPairTable, nullptr);
  xl::XLCheckCharSet(2, kShiftJis, run.proc);
  xl::XLCheckCharSet(70000, kKorean, run.proc);
  ASSERT_EQ(xl::CharsetOfStyle(2, run.proc), kShiftJis);
  run.Close();
  EXPECT_EQ(run.proc->Work.CharsetPairTable, nullptr);
  EXPECT_EQ(run.proc->Work.CharsetIndex, nullptr);
  EXPECT_EQ(run.proc->Work.CharsetPairCount, 0u);
  EXPECT_EQ(xl::CharsetOfStyle(2, run.proc), 0u);
  xl::MyCloseFile(run.proc);  // a second release finds nothing to free

  host::MemFile again;
  host::MemFileInit(&again, file);
  FilterInfo info{0, kDefault, {}};
  xl::XLCheckCharSet(2, kShiftJis, run.proc);  // pairs left over from outside an open
  xl::CharsetPair* left_over = run.proc->Work.CharsetPairTable;
  uint8_t* left_over_index = run.proc->Work.CharsetIndex;
  ASSERT_EQ(VwStreamOpen(&again.file, 1438, 0, &info, run.proc), 0);
  EXPECT_EQ(run.proc->Work.CharsetPairCount, 0u);
  EXPECT_EQ(xl::CharsetOfStyle(2, run.proc), 0u);
  VwStreamClose(&again.file, run.proc);
  // The open cleared the pointers; the blocks were never the open's.
  std::free(left_over);
  std::free(left_over_index);
}

}  // namespace
