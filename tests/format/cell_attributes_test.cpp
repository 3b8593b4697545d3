// Cell attributes: the begin calls of empty, text and value cells in the
// XF-reference form (the file has XF records) and the direct form (BIFF2
// attribute bytes, no XF records), the attribute block of the direct form
// (font, size, character attributes, alignment, shading, borders), and the
// attribute block of a chart file's category label.
//
// The calls are compared in a short form: the nine character-attribute
// calls as "chars{...}" with the codes that are on (2 bold, 3 italic, 12
// strikeout, 4 underline, ...), the borders as "borders t4 l1 b4 r1", the
// line style of the top, left, bottom and right pens; every other call in
// full ("SoSetCellAlign(3)").
#include "filter/format/cell_attributes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "core/common/so_routines.h"
#include "filter/format/cell_style_def.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/entry_points.h"
#include "host/recording_host.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/filter_run.h"
#include "tests/support/grid_run.h"

namespace {

using fixture::Biff;
using fixture::BofType;
using fixture::Bytes;
using fixture::Cat;
using fixture::Chars8;
using fixture::rec;
using fixture::Record;
using fixture::Records;
using fixture::U16;
using fixture::U8;
using testing_support::FilterRun;

// ---------------------------------------------------------------------------
// The short form.

// The border pens' bytes are kept with the call.
void CellBordersKept(const CellBorders* borders, SoUser user1, SoUser user2) {
  host::RecordSoSetCellBorders(borders, user1, user2);
  auto* rec = static_cast<host::Recorder*>(user1);
  if (borders == nullptr || rec->parts.back().calls.empty()) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(borders);
  rec->parts.back().calls.back().value.assign(bytes, bytes + sizeof(CellBorders));
}

void KeepBorders(FilterRun& run) {
  VwSetSoRtn(kSoSetCellBorders, reinterpret_cast<SoRoutine>(&CellBordersKept), run.proc);
}

// "borders t<style> l<style> b<style> r<style>" when every pen has width 5,
// colour 0x02000000 and zero in its last two words; otherwise the words.
std::string BordersText(const host::RecordedCall& call) {
  if (call.value.size() != sizeof(CellBorders)) return "borders?missing";
  std::array<uint32_t, 20> w{};
  std::memcpy(w.data(), call.value.data(), sizeof w);
  std::string text = "borders";
  bool plain = true;
  const char* sides[] = {" t", " l", " b", " r"};
  for (int pen = 0; pen < 4; ++pen) {
    const uint32_t* p = &w[static_cast<std::size_t>(pen) * 5];
    plain = plain && p[0] == 5 && p[1] == 0x02000000 && p[3] == 0 && p[4] == 0;
    text += sides[pen] + std::to_string(p[2]);
  }
  if (plain) return text;
  text = "borders?";
  for (uint32_t word : w) text += " " + std::to_string(word);
  return text;
}

// The character-attribute codes in the order they are sent.
constexpr std::array<uint32_t, 9> kCharCodes{2, 3, 12, 10, 11, 7, 8, 4, 5};

using CallText = std::string (*)(const host::RecordedCall&);

// `other` gives the text of every call that is neither a character
// attribute nor the borders.
std::vector<std::string> Short(const std::vector<host::RecordedCall>& calls,
                               CallText other = &testing_support::Brief) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < calls.size();) {
    const host::RecordedCall& c = calls[i];
    if (c.id == kSoSetAttribute && c.words[0] == 8) {
      std::string on;
      std::size_t k = 0;
      for (; k < kCharCodes.size() && i + k < calls.size(); ++k) {
        const host::RecordedCall& a = calls[i + k];
        if (a.id != kSoSetAttribute || a.words[0] != 8 || a.words[1] != kCharCodes[k] ||
            a.words[3] != 0)
          break;
        if (a.words[2] == 1) on += (on.empty() ? "" : ",") + std::to_string(kCharCodes[k]);
      }
      if (k != kCharCodes.size()) {
        out.push_back("chars?" + testing_support::Brief(calls[i + k < calls.size() ? i + k : i]));
        ++i;
        continue;
      }
      out.push_back("chars{" + on + "}");
      i += k;
      continue;
    }
    out.push_back(c.id == kSoSetCellBorders ? BordersText(c) : other(c));
    ++i;
  }
  return out;
}

std::string Joined(const std::vector<std::string>& calls) {
  std::string text;
  for (const std::string& c : calls) text += (text.empty() ? "" : " ") + c;
  return text;
}

// ---------------------------------------------------------------------------
// A BIFF2 worksheet with four fonts, opened, for calls made directly.
//   font 0: 200 twips, plain             -> SoSetFontSize(20), chars{}
//   font 1: 240 twips, bold              -> SoSetFontSize(24), chars{2}
//   font 2: 10 twips, italic             -> SoSetFontSize(1), chars{3}
//   font 3: 9 twips, underline, strikeout -> no size (9 / 10 is 0), chars{12,4}

Record Font2(uint16_t height, uint16_t flags) {
  return rec(0x0031, Cat({U16(height), U16(flags), U8(5), Chars8("Arial")}));
}

Bytes FourFontSheet() {
  return fixture::Stream(fixture::Substream(Biff::k2, BofType::kWorksheet,
                                            {Font2(200, 0), Font2(240, 0x01), Font2(10, 0x02),
                                             Font2(9, 0x0C), fixture::Number2(0, 0, 1.0)}));
}

// The routine under test, by the form it is run in.
enum class Routine { kEmpty, kText, kData, kLabel };

const char* RoutineName(Routine r) {
  switch (r) {
    case Routine::kEmpty:
      return "empty";
    case Routine::kText:
      return "text";
    case Routine::kData:
      return "data";
    case Routine::kLabel:
      return "label";
  }
  return "?";
}

// The instance block as a case wants it; everything else as the open left it.
struct State {
  uint16_t biff_version = 2;
  uint16_t format_count = 0;     // FORMAT records counted by the globals pass
  uint16_t format_resume = 0;    // FormatResumeCount
  uint32_t cell_xf = 0;          // CellXfIndex (the last IXFE)
  uint32_t xf_format_count = 0;  // XF records read; 0: the BIFF2 direct form
};

struct AttrCase {
  const char* name;
  Routine routine;
  std::array<uint8_t, 3> bytes;
  State state;
  std::string calls;
};

void PrintTo(const AttrCase& c, std::ostream* os) {
  *os << c.name << " (" << RoutineName(c.routine) << ")";
}

// The number formats of XFs 0 to 9 when a case has XF records.
constexpr std::array<uint16_t, 10> kXfFormats{0, 3, 7, 0, 0, 14, 22, 0, 0, 0};

struct Called {
  std::string calls;
  uint32_t cell_format = 0;
};

Called RunRoutine(const AttrCase& c) {
  FilterRun run(FourFontSheet());
  KeepBorders(run);
  EXPECT_EQ(run.Open(testing_support::FileIdOf(Biff::k2)), 0);
  XlProc* proc = run.proc;
  if (proc->Work.XfFormatTable == nullptr || proc->Work.XfFormatCapacity < kXfFormats.size()) {
    ADD_FAILURE() << "the open left no room for " << kXfFormats.size() << " XF entries";
    return {};
  }
  for (std::size_t i = 0; i < kXfFormats.size(); ++i) proc->Work.XfFormatTable[i] = kXfFormats[i];
  proc->Work.XfFormatCount = c.state.xf_format_count;
  proc->Work.BiffVersion = c.state.biff_version;
  proc->Work.FormatCount = c.state.format_count;
  proc->Data.FormatResumeCount = c.state.format_resume;
  proc->Data.CellXfIndex = c.state.cell_xf;
  proc->Data.CellFormatIndex = 0xDEAD;
  std::memcpy(proc->Work.Biff2CellAttr, c.bytes.data(), 3);
  host::RecorderBeginPart(&run.rec, "cell");
  switch (c.routine) {
    case Routine::kEmpty:
      xl::DoEmptyCellStyle(proc->Work.Biff2CellAttr, proc);
      break;
    case Routine::kText:
      xl::DoTextCellStyle(proc->Work.Biff2CellAttr, proc);
      break;
    case Routine::kData:
      xl::DoDataCellStyle(proc->Work.Biff2CellAttr, proc);
      break;
    case Routine::kLabel:
      xl::DoCellStyle(proc->Work.Biff2CellAttr, proc);
      break;
  }
  host::RecorderFlush(&run.rec);
  EXPECT_TRUE(run.rec.errors.empty()) << run.rec.errors[0];
  return Called{Joined(Short(run.Calls())), proc->Data.CellFormatIndex};
}

class CellAttributeTest : public testing::TestWithParam<AttrCase> {};

TEST_P(CellAttributeTest, CallsAsExpected) {
  const AttrCase& c = GetParam();
  EXPECT_EQ(RunRoutine(c).calls, c.calls);
}

std::string CaseName(const testing::TestParamInfo<AttrCase>& param) { return param.param.name; }

const State kDirect{};

// The attribute block of an empty cell without XF records: each font, each
// alignment value (7 has no entry of its own and is sent as justified, 4),
// each border bit on its own and all together, and shading. Byte 0 (the
// XF) and the low bits of byte 1 (the number format) play no part.
INSTANTIATE_TEST_SUITE_P(
    AttributeBlock, CellAttributeTest,
    testing::Values(
        AttrCase{
            "font0_general",
            Routine::kEmpty,
            {0x00, 0x00, 0x00},
            kDirect,
            "SoBeginEmptyCell(1,0,1,0) SoSetFontSize(20) chars{} SoSetFont(0) SoSetCellAlign(5)"},
        AttrCase{
            "font1_centred_all_borders_shaded",
            Routine::kEmpty,
            {0x05, 0x45, 0xFA},
            kDirect,
            "SoBeginEmptyCell(1,0,1,0) SoSetFontSize(24) chars{2} SoSetFont(1) SoSetCellAlign(3) "
            "SoSetFillPattern(13,20) borders t4 l4 b4 r4"},
        AttrCase{"font2_right_left_border",
                 Routine::kEmpty,
                 {0x3F, 0x80, 0x0B},
                 kDirect,
                 "SoBeginEmptyCell(1,0,1,0) SoSetFontSize(1) chars{3} SoSetFont(2) "
                 "SoSetCellAlign(2) borders t1 l4 b1 r1"},
        AttrCase{"font3_align7_right_border",
                 Routine::kEmpty,
                 {0x00, 0xFF, 0x17},
                 kDirect,
                 "SoBeginEmptyCell(1,0,1,0) chars{12,4} SoSetFont(3) SoSetCellAlign(4) borders t1 "
                 "l1 b1 r4"},
        AttrCase{
            "left_aligned",
            Routine::kEmpty,
            {0x00, 0x00, 0x01},
            kDirect,
            "SoBeginEmptyCell(1,0,1,0) SoSetFontSize(20) chars{} SoSetFont(0) SoSetCellAlign(1)"},
        AttrCase{
            "fill_top_border",
            Routine::kEmpty,
            {0x00, 0x00, 0x24},
            kDirect,
            "SoBeginEmptyCell(1,0,1,0) SoSetFontSize(20) chars{} SoSetFont(0) SoSetCellAlign(11) "
            "borders t4 l1 b1 r1"},
        AttrCase{
            "justified_bottom_border",
            Routine::kEmpty,
            {0x00, 0x00, 0x45},
            kDirect,
            "SoBeginEmptyCell(1,0,1,0) SoSetFontSize(20) chars{} SoSetFont(0) SoSetCellAlign(4) "
            "borders t1 l1 b4 r1"},
        AttrCase{
            "across_selection_shaded_only",
            Routine::kEmpty,
            {0x00, 0x00, 0x86},
            kDirect,
            "SoBeginEmptyCell(1,0,1,0) SoSetFontSize(20) chars{} SoSetFont(0) SoSetCellAlign(9) "
            "SoSetFillPattern(13,20)"},
        AttrCase{"text_cell",
                 Routine::kText,
                 {0x00, 0x40, 0x62},
                 kDirect,
                 "SoBeginTextCell(0,0,0) SoSetFontSize(24) chars{2} SoSetFont(1) SoSetCellAlign(3) "
                 "borders t4 l1 b4 r1"}),
    CaseName);

State Biff2WithFormats() {
  State s;
  s.format_count = 4;
  s.format_resume = 9;
  return s;
}

State NotBiff2() {
  State s;
  s.biff_version = 3;
  s.format_count = 4;
  return s;
}

// A value cell without XF records. BIFF2 with FORMAT records names the
// number-format index (63: FormatResumeCount) as the style and as the
// number format; without FORMAT records it names nothing; either way only
// the shading and borders follow. Another version sends the whole block.
INSTANTIATE_TEST_SUITE_P(
    DirectValueCell, CellAttributeTest,
    testing::Values(AttrCase{"biff2_formats_borders",
                             Routine::kData,
                             {0x00, 0x45, 0x62},
                             Biff2WithFormats(),
                             "SoBeginValueCell(3,33554437,16777221) borders t4 l1 b4 r1"},
                    AttrCase{"biff2_format_from_the_last_format_record",
                             Routine::kData,
                             {0x00, 0x3F, 0x00},
                             Biff2WithFormats(),
                             "SoBeginValueCell(3,33554441,16777225)"},
                    AttrCase{"biff2_no_formats_shaded",
                             Routine::kData,
                             {0x00, 0x45, 0x80},
                             kDirect,
                             "SoBeginValueCell(0,0,0) SoSetFillPattern(13,20)"},
                    AttrCase{"not_biff2",
                             Routine::kData,
                             {0x00, 0xC5, 0x91},
                             NotBiff2(),
                             "SoBeginValueCell(0,0,0) chars{12,4} SoSetFont(3) SoSetCellAlign(1) "
                             "SoSetFillPattern(13,20) "
                             "borders t1 l1 b1 r4"}),
    CaseName);

State WithXfs(uint32_t cell_xf = 0) {
  State s;
  s.xf_format_count = 7;
  s.format_count = 4;
  s.cell_xf = cell_xf;
  return s;
}

// With XF records every form names its XF (byte 0, bits 6 and 7 left out;
// 63: CellXfIndex) and nothing else follows, whatever byte 2 says. An XF at
// or beyond the XF records read has number format 0.
INSTANTIATE_TEST_SUITE_P(XfReference, CellAttributeTest,
                         testing::Values(AttrCase{"empty",
                                                  Routine::kEmpty,
                                                  {0xC5, 0xC0, 0xFF},
                                                  WithXfs(),
                                                  "SoBeginEmptyCell(1,3,33554437,16777230)"},
                                         AttrCase{"text",
                                                  Routine::kText,
                                                  {0x05, 0xC0, 0xFF},
                                                  WithXfs(),
                                                  "SoBeginTextCell(1,33554437,0)"},
                                         AttrCase{"data",
                                                  Routine::kData,
                                                  {0x06, 0x01, 0xFF},
                                                  WithXfs(),
                                                  "SoBeginValueCell(3,33554438,16777238)"},
                                         AttrCase{"xf_from_ixfe",
                                                  Routine::kData,
                                                  {0x3F, 0x00, 0x00},
                                                  WithXfs(2),
                                                  "SoBeginValueCell(3,33554434,16777223)"},
                                         AttrCase{"xf_at_the_count",
                                                  Routine::kEmpty,
                                                  {0x07, 0x00, 0x00},
                                                  WithXfs(),
                                                  "SoBeginEmptyCell(1,3,33554439,16777216)"},
                                         AttrCase{"ixfe_beyond_the_table",
                                                  Routine::kData,
                                                  {0x3F, 0x00, 0x00},
                                                  WithXfs(1000),
                                                  "SoBeginValueCell(3,33555432,16777216)"}),
                         CaseName);

// A chart category label: the block without a begin call.
INSTANTIATE_TEST_SUITE_P(
    CategoryLabel, CellAttributeTest,
    testing::Values(
        AttrCase{
            "label_direct",
            Routine::kLabel,
            {0x00, 0x40, 0xCB},
            kDirect,
            "SoSetFontSize(24) chars{2} SoSetFont(1) SoSetCellAlign(2) SoSetFillPattern(13,20) "
            "borders t1 l4 b4 r1"},
        AttrCase{"label_with_xfs",
                 Routine::kLabel,
                 {0x05, 0x80, 0x00},
                 WithXfs(),
                 "SoSetFontSize(1) chars{3} SoSetFont(2) SoSetCellAlign(5)"}),
    CaseName);

// The label's number format is that of its XF: from byte 0, from
// CellXfIndex for 63, and 0 beyond the XF records (or without any).
TEST(CellAttributeLabelTest, LabelTakesTheNumberFormatOfItsXf) {
  const struct {
    std::array<uint8_t, 3> bytes;
    State state;
    uint32_t format;
  } cases[] = {
      {{0x05, 0x00, 0x00}, WithXfs(), 14}, {{0x3F, 0x00, 0x00}, WithXfs(6), 22},
      {{0x09, 0x00, 0x00}, WithXfs(), 0},  {{0x3F, 0x00, 0x00}, WithXfs(4000), 0},
      {{0x05, 0x00, 0x00}, kDirect, 0},
  };
  for (const auto& c : cases) {
    const AttrCase run_case{"label", Routine::kLabel, c.bytes, c.state, ""};
    EXPECT_EQ(RunRoutine(run_case).cell_format, c.format)
        << "byte 0 " << int{c.bytes[0]} << ", CellXfIndex " << c.state.cell_xf;
  }
}

// ---------------------------------------------------------------------------
// BIFF2 cells through the grid: a file without XF records, with two fonts
// and two FORMAT records. Hand-made cell records with their attribute bytes:
//   BLANK   (0,0) 00 40 22  font 1, centred, top border
//   LABEL   (0,1) 00 00 80  font 0, general, shaded
//   NUMBER  (0,2) 00 41 48  number format 1, left and bottom borders (a
//                           value cell: font and alignment are not sent)
//   INTEGER (0,3) 00 00 00  number format 0

Record Format2(const char* code) {
  return rec(0x001E, Cat({U8(static_cast<uint8_t>(std::strlen(code))), Chars8(code)}));
}

TEST(CellAttributeGridTest, Biff2CellsCarryTheirAttributes) {
  const Records records = {
      fixture::Bof(Biff::k2, BofType::kWorksheet),
      Font2(200, 0),
      Font2(240, 0x03),
      Format2("General"),
      Format2("0.00"),
      fixture::Dimensions(Biff::k2, 0, 1, 0, 4),
      rec(0x0001, Cat({U16(0), U16(0), U8(0x00), U8(0x40), U8(0x22)})),
      rec(0x0004, Cat({U16(0), U16(1), U8(0x00), U8(0x00), U8(0x80), U8(2), Chars8("ab")})),
      rec(0x0003, Cat({U16(0), U16(2), U8(0x00), U8(0x41), U8(0x48), fixture::F64(2.5)})),
      rec(0x0002, Cat({U16(0), U16(3), U8(0x00), U8(0x00), U8(0x00), U16(7)})),
      fixture::Eof(),
  };
  FilterRun run(fixture::Stream(records), grid_run::Window(0, 255));
  KeepBorders(run);
  grid_run::Drive drive;
  drive.file_id = testing_support::FileIdOf(Biff::k2);
  const std::vector<grid_run::SectionRun> sections = grid_run::RunSections(run, drive);
  ASSERT_EQ(sections.size(), 1u);
  // The content reads are the section's last parts, one per read.
  const std::size_t reads = sections[0].reads.size();
  ASSERT_LE(reads, run.rec.parts.size());
  std::vector<host::RecordedCall> calls;
  for (std::size_t i = run.rec.parts.size() - reads; i < run.rec.parts.size(); ++i) {
    for (const host::RecordedCall& call : run.rec.parts[i].calls)
      if (call.id != kSoEmitChar) calls.push_back(call);
  }
  EXPECT_EQ(Joined(Short(calls, &grid_run::Token)),
            "Q0-255 "
            "SoBeginEmptyCell(1,0,1,0) SoSetFontSize(24) chars{2,3} SoSetFont(1) SoSetCellAlign(3) "
            "borders t4 l1 b1 r1 C4 "
            "SoBeginTextCell(0,0,0) SoSetFontSize(20) chars{} SoSetFont(0) SoSetCellAlign(5) "
            "SoSetFillPattern(13,20) X13 C4 "
            "V1f1 borders t1 l4 b4 r1 d4004000000000000 C4 "
            "V0 i7 R255 C4 C2");
  EXPECT_TRUE(run.rec.errors.empty()) << run.rec.errors[0];
}

}  // namespace
