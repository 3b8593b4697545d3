// Style names: the STYLE record that points at an XF, its built-in name
// (by code and outline level) or its user-defined name (BIFF5 bytes, BIFF8
// 8-bit or 16-bit characters), registered with the host as UTF-16 units;
// XFs without a STYLE record, the first record of two, the walk's end at a
// record of another kind, and records whose lengths do not hold what they
// say. Every lookup leaves the reader where it stood.
//
// The lookups are called directly on an opened file.
#include "filter/format/style_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/common/so_routines.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/xl_proc.h"
#include "host/recording_host.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/filter_run.h"

namespace {

using fixture::Biff;
using fixture::Bytes;
using fixture::Cat;
using fixture::Chars16;
using fixture::Chars8;
using fixture::Fill;
using fixture::rec;
using fixture::Record;
using fixture::Records;
using fixture::U16;
using fixture::U8;
using testing_support::FilterRun;

constexpr uint16_t kStyle = 0x0293;
constexpr uint32_t kNoHandle = 0xFFFFFFFF;

// Built-in STYLE: the XF word with bit 15, the code, the outline level.
Record BuiltIn(uint16_t xf, uint8_t code, uint8_t level = 0xFF) {
  return rec(kStyle, Cat({U16(static_cast<uint16_t>(xf | 0x8000)), U8(code), U8(level)}));
}

// User-defined STYLE, BIFF5: the XF word, u8 length, the bytes.
Record User5(uint16_t xf, const Bytes& name) {
  return rec(kStyle, Cat({U16(xf), U8(static_cast<uint8_t>(name.size())), name}));
}

// User-defined STYLE, BIFF8: the XF word, u16 length in characters, the
// option byte (bit 0: 16-bit characters), the characters.
Record User8(uint16_t xf, std::u16string_view name, bool wide) {
  return rec(kStyle, Cat({U16(xf), U16(static_cast<uint16_t>(name.size())), U8(wide ? 1 : 0),
                          wide ? Chars16(name) : Chars8(name)}));
}

Bytes Book(Biff version, const Records& globals) {
  return fixture::Stream(fixture::Workbook(version, {{fixture::Number(0, 0, 15, 1.0)}}, globals));
}

// What one lookup registered.
struct Lookup {
  int registrations = 0;
  std::u16string name;
  uint32_t charset = 0;
  uint32_t length = 0;
  uint32_t slot = kNoHandle;  // the name-handle slot after the call
  uint32_t handed_out = 0;    // the handle the host wrote
  bool position_kept = false;
};

Lookup Find(FilterRun& run, uint32_t xf) {
  Lookup out;
  host::RecorderBeginPart(&run.rec, "lookup");
  const uint32_t before = xl::MyTell(nullptr, run.proc);
  xl::GetStyleName(xf, &out.slot, run.proc);
  out.position_kept = xl::MyTell(nullptr, run.proc) == before;
  host::RecorderFlush(&run.rec);
  for (const host::RecordedCall& call : run.Calls()) {
    if (call.id != kSoRegisterString) {
      ADD_FAILURE() << "unexpected call " << testing_support::Brief(call);
      continue;
    }
    ++out.registrations;
    out.charset = call.words[1];
    out.length = call.words[2];
    out.handed_out = call.handed_out;
    out.name.assign(call.units.begin(), call.units.end());
  }
  return out;
}

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      out += '<';
      out += std::to_string(static_cast<uint32_t>(c));
      out += '>';
    }
  }
  return out;
}

// `name` empty: nothing registered and the slot untouched.
void ExpectName(FilterRun& run, uint32_t xf, const std::optional<std::u16string>& name) {
  const Lookup found = Find(run, xf);
  EXPECT_TRUE(found.position_kept) << "XF " << xf;
  if (!name) {
    EXPECT_EQ(found.registrations, 0)
        << "XF " << xf << " registered \"" << Narrow(found.name) << "\"";
    EXPECT_EQ(found.slot, kNoHandle) << "XF " << xf;
    return;
  }
  ASSERT_EQ(found.registrations, 1) << "XF " << xf;
  EXPECT_EQ(Narrow(found.name), Narrow(*name)) << "XF " << xf;
  EXPECT_EQ(found.length, name->size()) << "XF " << xf;
  EXPECT_EQ(found.charset, 0x14B00000u) << "XF " << xf;
  EXPECT_NE(found.handed_out, 0u) << "XF " << xf;
  EXPECT_EQ(found.slot, found.handed_out) << "XF " << xf << ": the handle lands in the slot";
}

struct NameCase {
  uint32_t xf;
  std::optional<std::u16string> name;
};

// Opens `run` as a file of `version` and looks the cases up in order, then
// once more in reverse, so that no lookup depends on the one before it.
void ExpectNamesOf(Biff version, const Records& globals, const std::vector<NameCase>& cases) {
  FilterRun run(Book(version, globals));
  ASSERT_EQ(run.Open(testing_support::FileIdOf(version)), 0);
  ASSERT_NE(run.proc->Data.StyleRecordsOffset, 0u);
  for (const NameCase& c : cases) ExpectName(run, c.xf, c.name);
  for (auto it = cases.rbegin(); it != cases.rend(); ++it) ExpectName(run, it->xf, it->name);
}

// Every built-in code and the levels of codes 1 and 2 (level + 1 in
// decimal, up to the 12 characters of "RowLevel_256"); codes above 7 have
// no name. Bits 12 to 14 of the XF word are not part of the XF index.
TEST(StyleNameTest, BuiltInNames) {
  const Records globals = {
      BuiltIn(0, 0),     BuiltIn(1, 1, 0),   BuiltIn(2, 2, 2),  BuiltIn(0x7003, 3),
      BuiltIn(4, 4),     BuiltIn(5, 5),      BuiltIn(6, 6),     BuiltIn(7, 7),
      BuiltIn(8, 8),     BuiltIn(9, 1, 255), BuiltIn(10, 2, 9), BuiltIn(11, 200),
      BuiltIn(0xFFF, 0),
  };
  for (Biff version : {Biff::k5, Biff::k8}) {
    SCOPED_TRACE(version == Biff::k5 ? "BIFF5" : "BIFF8");
    ExpectNamesOf(version, globals,
                  {{0, u"Normal"},
                   {1, u"RowLevel_1"},
                   {2, u"ColLevel_3"},
                   {3, u"Comma"},
                   {4, u"Currency"},
                   {5, u"Percent"},
                   {6, u"Comma[0]"},
                   {7, u"Currency[0]"},
                   {8, std::nullopt},
                   {9, u"RowLevel_256"},
                   {10, u"ColLevel_10"},
                   {11, std::nullopt},
                   {4095, u"Normal"},
                   {12, std::nullopt},
                   {0x1003, std::nullopt}});
  }
}

// BIFF8 user-defined names: 8-bit characters widened, 16-bit characters as
// they stand (option bit 0), an empty name registered with length 0, a name
// of 255 characters whole; only the first STYLE record of an XF counts.
TEST(StyleNameTest, Biff8UserDefinedNames) {
  const std::u16string long_name(255, u'w');
  ExpectNamesOf(Biff::k8,
                {BuiltIn(0, 0), User8(16, u"Heading \xE9", false),
                 User8(17, u"Gr\u00F6\u00DFe \u20AC\u4E2D", true), User8(18, u"", false),
                 User8(19, u"", true), User8(20, long_name, true), User8(21, u"First", false),
                 BuiltIn(21, 0), User8(22, u"AB", true)},
                {{16, u"Heading \xE9"},
                 {17, u"Gr\u00F6\u00DFe \u20AC\u4E2D"},
                 {18, u""},
                 {19, u""},
                 {20, long_name},
                 {21, u"First"},
                 {22, u"AB"},
                 {23, std::nullopt}});
}

// BIFF5 user-defined names: one byte per character, each widened to a
// 16-bit unit unchanged; a name of 255 bytes is registered whole.
TEST(StyleNameTest, Biff5UserDefinedNames) {
  const std::u16string long_name(255, u'n');
  ExpectNamesOf(
      Biff::k5,
      {BuiltIn(0, 0), User5(16, Cat({Chars8("Titel "), U8(0xDC), U8(0x80)})), User5(17, {}),
       User5(18, Chars8(std::string(255, 'n'))), User5(19, Chars8("Second"))},
      {{16, u"Titel \u00DC\u0080"}, {17, u""}, {18, long_name}, {19, u"Second"}, {0, u"Normal"}});
}

// A file without STYLE records, and an XF that no STYLE record names,
// register nothing; the walk stops at the first record that is not a
// STYLE record, so a STYLE record behind it is not found.
TEST(StyleNameTest, XfsWithoutAStyleRecord) {
  ExpectNamesOf(Biff::k8, {BuiltIn(0, 0), rec(0x0042, U16(1252)), BuiltIn(1, 3)},
                {{0, u"Normal"}, {1, std::nullopt}, {2, std::nullopt}});

  FilterRun run(Book(Biff::k8, {}));
  ASSERT_EQ(run.Open(testing_support::FileIdOf(Biff::k8)), 0);
  EXPECT_EQ(run.proc->Work.StyleCount, 0u);
  ExpectName(run, 0, std::nullopt);
}

// Lengths that do not hold what they say. A record too short for its XF
// word (length 0 or 1) is passed over to where its header says it ends and
// the walk goes on; a record that points at the XF but is too short for the
// code, the level, the name's length or the name itself registers nothing
// (the characters are never read from the record behind it); a BIFF8 name
// longer than 255 characters registers nothing.
TEST(StyleNameTest, DamagedLengths) {
  const Records biff8 = {
      rec(kStyle, {}),
      rec(kStyle, U8(0x10)),
      BuiltIn(1, 0),
      rec(kStyle, U16(0x8002)),                                   // no code
      rec(kStyle, Cat({U16(0x8003), U8(1)})),                     // code 1 without a level
      rec(kStyle, Cat({U16(4), U8(3)})),                          // u16 length cut short
      rec(kStyle, Cat({U16(5), U16(2)})),                         // no option byte
      rec(kStyle, Cat({U16(6), U16(10), U8(0), Chars8("abc")})),  // 10 characters, 3 there
      rec(kStyle,
          Cat({U16(7), U16(3), U8(1), Chars16(u"ab"), U8('c')})),   // 3 wide characters, 5 bytes
      rec(kStyle, Cat({U16(8), U16(300), U8(0), Fill(300, 'x')})),  // longer than a style name
      User8(9, u"Nine", false),
  };
  ExpectNamesOf(Biff::k8, biff8,
                {{1, u"Normal"},
                 {2, std::nullopt},
                 {3, std::nullopt},
                 {4, std::nullopt},
                 {5, std::nullopt},
                 {6, std::nullopt},
                 {7, std::nullopt},
                 {8, std::nullopt},
                 {9, u"Nine"}});

  const Records biff5 = {
      rec(kStyle, {}),
      rec(kStyle, U16(2)),                               // no length byte
      rec(kStyle, Cat({U16(3), U8(8), Chars8("abc")})),  // 8 bytes, 3 there
      User5(4, Chars8("Four")),
  };
  ExpectNamesOf(Biff::k5, biff5, {{2, std::nullopt}, {3, std::nullopt}, {4, u"Four"}});
}

// The walk reads at most StyleCount records: a count below the records
// there leaves the later ones unfound.
TEST(StyleNameTest, WalkStopsAfterStyleCountRecords) {
  FilterRun run(Book(Biff::k8, {BuiltIn(0, 0), BuiltIn(1, 3), BuiltIn(2, 4)}));
  ASSERT_EQ(run.Open(testing_support::FileIdOf(Biff::k8)), 0);
  ASSERT_EQ(run.proc->Work.StyleCount, 3u);
  run.proc->Work.StyleCount = 2;
  ExpectName(run, 1, u"Comma");
  ExpectName(run, 2, std::nullopt);
}

}  // namespace
