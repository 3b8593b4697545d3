// Hyperlinks as the host receives them at the section start: the strings of
// each HLINK record, the attribute block naming the target and the location,
// the HyperlinkInfo kept in the row cache for the range's top-left cell; HLINK
// records of every kind and damaged ones; and the hyperlinked-cell tag around
// the LABELSST, NUMBER, RK and MULRK cells at the top-left of a link range.
//
// Short form of the section start's hyperlink calls (everything before its
// section attribute):
//   S"text"#h    SoRegisterString of UTF-16 text that got handle h
//                ("S!<charset>" when another character set was named)
//   B#h          SoBeginAttrBlock that got block id h
//   A193.128#h   SoSetAttribute(193, 128, h, 0); A194 ends the block
// Any other call keeps its full text. The recording host hands out handles
// 1, 2, 3, ... in call order.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/so_routines.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/sheet/rows_columns/row_cache.h"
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
using fixture::Chars16;
using fixture::Chars8;
using fixture::Fill;
using fixture::rec;
using fixture::Record;
using fixture::Records;
using fixture::U16;
using fixture::U32;
using fixture::U8;
using testing_support::FilterRun;

constexpr uint16_t kHlink = 0x01B8;
constexpr uint32_t kUtf16 = 0x14B00000;

const Bytes kStdLinkId = {0xd0, 0xc9, 0xea, 0x79, 0xf9, 0xba, 0xce, 0x11,
                          0x8c, 0x82, 0x00, 0xaa, 0x00, 0x4b, 0xa9, 0x0b};
const Bytes kUrlId = {0xe0, 0xc9, 0xea, 0x79, 0xf9, 0xba, 0xce, 0x11,
                      0x8c, 0x82, 0x00, 0xaa, 0x00, 0x4b, 0xa9, 0x0b};
const Bytes kFileId = {0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                       0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
// Some other moniker class (an item moniker).
const Bytes kOtherId = {0x04, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                        0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Link flags.
constexpr uint32_t kMoniker = 0x01;
constexpr uint32_t kAbsolute = 0x02;
constexpr uint32_t kDescription = 0x14;
constexpr uint32_t kLocation = 0x08;
constexpr uint32_t kFrame = 0x80;
constexpr uint32_t kAsString = 0x100;

// Class id, stream version 2, flags.
Bytes Head(uint32_t flags) { return Cat({kStdLinkId, U32(2), U32(flags)}); }
// u32 count with the terminating zero, the UTF-16 characters, the zero.
Bytes Counted(std::u16string_view text) {
  return Cat({U32(static_cast<uint32_t>(text.size() + 1)), Chars16(text), U16(0)});
}
Bytes Url(std::u16string_view url) {
  return Cat({kUrlId, U32(static_cast<uint32_t>((url.size() + 1) * 2)), Chars16(url), U16(0)});
}
// What follows a file moniker's 8-bit path: the marker, 20 reserved bytes
// and the size of the UTF-16 path block (here with the block when `wide`).
Bytes FileTail(std::u16string_view wide = u"") {
  if (wide.empty()) return Cat({Bytes{0xff, 0xff, 0xad, 0xde}, Fill(20), U32(0)});
  const auto bytes = static_cast<uint32_t>(wide.size() * 2);
  return Cat(
      {Bytes{0xff, 0xff, 0xad, 0xde}, Fill(20), U32(bytes + 6), U32(bytes), U16(3), Chars16(wide)});
}
Bytes File(uint16_t up_levels, std::string_view path, const Bytes& tail = FileTail()) {
  return Cat({kFileId, U16(up_levels), U32(static_cast<uint32_t>(path.size() + 1)), Chars8(path),
              U8(0), tail});
}

// An HLINK whose range is the one cell (row, 0), with these bytes behind it.
Bytes At(uint16_t row, const Bytes& link) {
  return Cat({U16(row), U16(row), U16(0), U16(0), link});
}

// A one-sheet workbook: a number at A1, then the HLINK records.
Bytes BookWithLinks(const std::vector<Bytes>& hlinks) {
  Records sheet = {fixture::Number(0, 0, 15, 1.0)};
  for (const Bytes& payload : hlinks) sheet.push_back(rec(kHlink, payload));
  return grid_run::Book({sheet});
}

std::string Quoted(const std::vector<uint32_t>& units) { return grid_run::QuotedUnits(units); }

// The section start's calls ahead of its section attribute, in short form.
std::string LinkCalls(const FilterRun& run) {
  std::string out;
  for (const host::RecordedCall& c : run.Calls()) {
    if (c.id == kSoSetSectionAttr) break;
    std::string token;
    std::string handle = "#";
    handle.append(std::to_string(c.handed_out));
    if (c.id == kSoRegisterString) {
      token = "S";
      if (c.words[1] != kUtf16) token.append("!").append(std::to_string(c.words[1]));
      token.append(Quoted(c.units)).append(handle);
      if (c.words[2] != c.units.size()) token += "?length" + std::to_string(c.words[2]);
    } else if (c.id == kSoBeginAttrBlock) {
      token = "B" + handle;
    } else if (c.id == kSoSetAttribute && c.words[0] == 193 && c.words[3] == 0) {
      token = "A193." + std::to_string(c.words[1]) + "#" + std::to_string(c.words[2]);
    } else if (c.id == kSoSetAttribute && c.words[0] == 194 && c.words[1] == 0 && c.words[2] == 0 &&
               c.words[3] == 0) {
      token = "A194";
    } else {
      token = testing_support::Brief(c);
    }
    out += (out.empty() ? "" : " ") + token;
  }
  return out;
}

// The HyperlinkInfo of the link whose range starts at (row, 0) as
// "reserved,block,description" (the description 0xFFFFFFFF as "-"), or
// "none" when the row cache has no link there.
std::string InfoAt(FilterRun& run, uint32_t row) {
  xl::RowCacheEntry probe{};
  probe.Sheet = run.proc->Data.SheetNumber;
  probe.RangeFirstRow = row;
  probe.RangeFirstColumn = 0;
  if (xl::CheckHyperLinkCache(&probe, run.proc) == 0) return "none";
  uint32_t info[3] = {};
  std::memcpy(info, probe.LinkRecord, sizeof info);
  const std::string description = info[2] == 0xFFFFFFFF ? "-" : std::to_string(info[2]);
  return std::to_string(info[0]) + "," + std::to_string(info[1]) + "," + description;
}

struct LinkCase {
  const char* name;
  std::vector<Bytes>
      hlinks;         // payloads of the sheet's HLINK records; record i has its range at row i
  std::string calls;  // the section start's hyperlink calls
  std::string infos;  // InfoAt for each record's row, separated by spaces
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class HyperlinkTest : public testing::TestWithParam<LinkCase> {};

TEST_P(HyperlinkTest, SectionStartSendsTheLinkAndKeepsItsInfo) {
  const LinkCase& c = GetParam();
  FilterRun run(BookWithLinks(c.hlinks), grid_run::Window(0, 255));
  ASSERT_EQ(run.Open(1438), 0);
  ASSERT_EQ(run.Section(), 0);
  EXPECT_EQ(LinkCalls(run), c.calls);
  std::string infos;
  for (uint32_t row = 0; row < c.hlinks.size(); ++row) {
    if (row != 0) infos += ' ';
    infos += InfoAt(run, row);
  }
  EXPECT_EQ(infos, c.infos);
  EXPECT_FALSE(run.rec.aborted);
}

// Each kind of link, as written by the rules of the record's layout.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HyperlinkTest,
    testing::Values(
        LinkCase{"web link with a description",
                 {At(0, Cat({Head(kMoniker | kAbsolute | kDescription), Counted(u"Example"),
                             Url(u"http://a.b/")}))},
                 "S\"Example\"#1 S\"http://a.b/\"#2 B#3 A193.128#2 A194",
                 "0,3,1"},
        LinkCase{"place in the workbook",
                 {At(0, Cat({Head(kLocation), Counted(u"Sheet2!A1")}))},
                 "S\"Sheet2!A1\"#1 B#2 A193.512#1 A194",
                 "0,2,-"},
        LinkCase{"file two levels up",
                 {At(0, Cat({Head(kMoniker), File(2, "a.xls")}))},
                 "S\"../../a.xls\"#1 B#2 A193.2#1 A194",
                 "0,2,-"},
        LinkCase{"file in the same folder",
                 {At(0, Cat({Head(kMoniker), File(0, "a.xls")}))},
                 "S\"a.xls\"#1 B#2 A193.2#1 A194",
                 "0,2,-"},
        LinkCase{"network path stored as a string",
                 {At(0, Cat({Head(kMoniker | kAbsolute | kDescription | kAsString),
                             Counted(u"share"), Counted(u"\\\\srv\\d\\f.xls")}))},
                 "S\"share\"#1 S\"\\\\srv\\d\\f.xls\"#2 B#3 A193.2#2 A194",
                 "0,3,1"},
        LinkCase{"description only",
                 {At(0, Cat({Head(kDescription), Counted(u"note")}))},
                 "S\"note\"#1",
                 "0,0,1"},
        LinkCase{"either description bit",
                 {At(0, Cat({Head(0x04), Counted(u"p")})), At(1, Cat({Head(0x10), Counted(u"q")}))},
                 "S\"p\"#1 S\"q\"#2",
                 "0,0,1 0,0,2"},
        LinkCase{"non-ASCII description",
                 {At(0, Cat({Head(kMoniker | kDescription), Counted(u"\u00e9\u4e2d"),
                             Url(u"http://x/")}))},
                 "S\"<e9><4e2d>\"#1 S\"http://x/\"#2 B#3 A193.128#2 A194",
                 "0,3,1"},
        // The target frame stands between the description and the moniker;
        // it is passed over and never sent.
        LinkCase{"target frame",
                 {At(0, Cat({Head(kMoniker | kDescription | kFrame), Counted(u"d"),
                             Counted(u"_blank"), Url(u"http://f/")}))},
                 "S\"d\"#1 S\"http://f/\"#2 B#3 A193.128#2 A194",
                 "0,3,1"},
        // With a moniker the location stands behind it; the location is
        // registered ahead of the target.
        LinkCase{"web link with a location",
                 {At(0, Cat({Head(kMoniker | kLocation), Url(u"http://w/"), Counted(u"top")}))},
                 "S\"top\"#1 S\"http://w/\"#2 B#3 A193.128#2 A193.512#1 A194",
                 "0,3,-"},
        LinkCase{"file link with a location behind a wide path",
                 {At(0, Cat({Head(kMoniker | kLocation), File(1, "b.xls", FileTail(u"b\u00e9.xls")),
                             Counted(u"S1!C3")}))},
                 "S\"S1!C3\"#1 S\"../b.xls\"#2 B#3 A193.2#2 A193.512#1 A194",
                 "0,3,-"},
        // Fields a writer puts behind the URL's zero inside its byte count
        // are not part of the URL.
        LinkCase{"URL byte count covering more than the URL",
                 {At(0, Cat({Head(kMoniker), kUrlId, U32(24), Chars16(u"http://g/"), U16(0),
                             U16(0x4141), U16(7)}))},
                 "S\"http://g/\"#1 B#2 A193.128#1 A194",
                 "0,2,-"},
        LinkCase{"URL without its zero",
                 {At(0, Cat({Head(kMoniker), kUrlId, U32(6), Chars16(u"h:x")}))},
                 "S\"h:x\"#1 B#2 A193.128#1 A194",
                 "0,2,-"},
        LinkCase{"moniker of a class not read",
                 {At(0, Cat({Head(kMoniker | kDescription), Counted(u"d"), kOtherId, Fill(12)}))},
                 "S\"d\"#1",
                 "0,0,1"},
        LinkCase{"moniker present without its flag",
                 {At(0, Cat({Head(kDescription), Counted(u"d"), Url(u"http://n/")}))},
                 "S\"d\"#1",
                 "0,0,1"},
        LinkCase{"description of count 0",
                 {At(0, Cat({Head(kMoniker | kDescription), U32(0), Url(u"http://z/")}))},
                 "S\"http://z/\"#1 B#2 A193.128#1 A194",
                 "0,2,-"},
        // Count fields use their low 16 bits.
        LinkCase{
            "count fields with high bits",
            {At(0, Cat({Head(kMoniker | kDescription), U32(0x00050003), Chars16(u"ab"), U16(0),
                        kFileId, U16(0), U32(0xABCD0006), Chars8("a.xls"), U8(0), FileTail()}))},
            "S\"ab\"#1 S\"a.xls\"#2 B#3 A193.2#2 A194",
            "0,3,1"},
        // Another class id is not a link; the sheet's other links are still read.
        LinkCase{"another class id, then a link",
                 {At(0, Cat({kUrlId, U32(2), U32(kLocation), Counted(u"no")})),
                  At(1, Cat({Head(kLocation), Counted(u"yes")}))},
                 "S\"yes\"#1 B#2 A193.512#1 A194",
                 "none 0,2,-"}));

// Damaged records: nothing is read beyond the record or the buffers, and
// what does not fit is not sent.
INSTANTIATE_TEST_SUITE_P(
    Damaged, HyperlinkTest,
    testing::Values(
        LinkCase{"record shorter than its cell range", {Cat({U16(0), U16(0), U16(0)})}, "", "none"},
        LinkCase{"link data shorter than class id, version and flags",
                 {At(0, Cat({kStdLinkId, U32(2), U16(kLocation), U8(0)}))},
                 "",
                 "none"},
        // The fixed part alone is a link that sends nothing.
        LinkCase{
            "fixed part only", {At(0, Head(kMoniker | kLocation | kDescription))}, "", "0,0,-"},
        LinkCase{"description count beyond the record",
                 {At(0, Cat({Head(kDescription | kLocation), U32(40), Chars16(u"short"),
                             Counted(u"loc")}))},
                 "",
                 "0,0,-"},
        LinkCase{"description count cut in half",
                 {At(0, Cat({Head(kDescription), U16(3)}))},
                 "",
                 "0,0,-"},
        LinkCase{"description count of all ones",
                 {At(0, Cat({Head(kDescription | kLocation), U32(0xFFFFFFFF), Counted(u"loc")}))},
                 "",
                 "0,0,-"},
        LinkCase{"URL byte count beyond the record",
                 {At(0, Cat({Head(kMoniker | kDescription), Counted(u"d"), kUrlId, U32(0xFFFFFFFE),
                             Chars16(u"http")}))},
                 "S\"d\"#1",
                 "0,0,1"},
        LinkCase{"moniker class id cut short",
                 {At(0, Cat({Head(kMoniker | kDescription), Counted(u"d"),
                             Bytes(kUrlId.begin(), kUrlId.begin() + 15)}))},
                 "S\"d\"#1",
                 "0,0,1"},
        LinkCase{"file path beyond the record",
                 {At(0, Cat({Head(kMoniker), kFileId, U16(1), U32(50), Chars8("a.xls")}))},
                 "",
                 "0,0,-"},
        LinkCase{"file up-level count cut short",
                 {At(0, Cat({Head(kMoniker), kFileId, U8(1)}))},
                 "",
                 "0,0,-"},
        // The path is whole: the target is sent, but the tail that would
        // lead to the location is not, so the location is not read.
        LinkCase{"file tail cut short before a location",
                 {At(0, Cat({Head(kMoniker | kLocation), kFileId, U16(0), U32(2), Chars8("q"),
                             U8(0), Bytes{0xff, 0xff, 0xad, 0xde}, Fill(10)}))},
                 "S\"q\"#1 B#2 A193.2#1 A194",
                 "0,2,-"},
        LinkCase{
            "file tail with a wide path block beyond the record",
            {At(0, Cat({Head(kMoniker | kLocation), kFileId, U16(0), U32(2), Chars8("q"), U8(0),
                        Bytes{0xff, 0xff, 0xad, 0xde}, Fill(20), U32(1000), Counted(u"loc")}))},
            "S\"q\"#1 B#2 A193.2#1 A194",
            "0,2,-"},
        LinkCase{"location behind a moniker of a class not read",
                 {At(0, Cat({Head(kMoniker | kLocation), kOtherId, Counted(u"loc")}))},
                 "",
                 "0,0,-"},
        LinkCase{"string moniker count beyond the record",
                 {At(0, Cat({Head(kMoniker | kAsString), U32(30), Chars16(u"\\\\srv\\x")}))},
                 "",
                 "0,0,-"},
        LinkCase{
            "location count beyond the record",
            {At(0, Cat({Head(kMoniker | kLocation), Url(u"http://u/"), U32(9), Chars16(u"ab")}))},
            "S\"http://u/\"#1 B#2 A193.128#1 A194",
            "0,2,-"},
        // The up-level prefix stops where prefix and path would no longer
        // fit the work buffer of as many characters as the link data has
        // bytes: 24 + 16 + 2 + 4 + 6 path bytes + 28 tail bytes = 80, so
        // (80 - 6) / 3 = 24 whole levels ahead of the path.
        LinkCase{"up-level count of 65535",
                 {At(0, Cat({Head(kMoniker), File(0xFFFF, "a.xls")}))},
                 [] {
                   std::string prefix;
                   for (int i = 0; i < 24; ++i) prefix += "../";
                   return "S\"" + prefix + "a.xls\"#1 B#2 A193.2#1 A194";
                 }(),
                 "0,2,-"}));

// A link whose data is longer than the reader's 16384-byte buffer is read
// whole: the description fills two refills, the URL lies behind them.
TEST(HyperlinkReadTest, LinkDataLongerThanOneBufferIsReadWhole) {
  const std::u16string long_text(9000, u'x');
  FilterRun run(
      BookWithLinks(
          {At(0, Cat({Head(kMoniker | kDescription), Counted(long_text), Url(u"http://far/")}))}),
      grid_run::Window(0, 255));
  ASSERT_EQ(run.Open(1438), 0);
  ASSERT_EQ(run.Section(), 0);
  EXPECT_EQ(LinkCalls(run),
            "S\"" + std::string(9000, 'x') + "\"#1 S\"http://far/\"#2 B#3 A193.128#2 A194");
  EXPECT_EQ(InfoAt(run, 0), "0,3,1");
}

// An HLINK at the end of a file cut short claims more bytes than the file
// has: what is in the file is read, nothing beyond it, and the host is not
// told of a read past the end.
TEST(HyperlinkReadTest, RecordCutByTheEndOfTheFileKeepsWhatIsThere) {
  const Bytes link =
      At(0, Cat({Head(kMoniker | kLocation), Url(u"http://cut/"), Counted(u"lost")}));
  Bytes file = grid_run::Book({{fixture::Number(0, 0, 15, 1.0)}});
  fixture::Append(file, fixture::Header(kHlink, static_cast<uint16_t>(link.size())));
  fixture::Append(file,
                  std::span<const uint8_t>(
                      link.data(), link.size() - 4));  // the location's last characters are missing
  FilterRun run(file, grid_run::Window(0, 255));
  ASSERT_EQ(run.Open(1438), 0);
  ASSERT_EQ(run.Section(), 0);
  EXPECT_EQ(LinkCalls(run), "S\"http://cut/\"#1 B#2 A193.128#1 A194");
  EXPECT_EQ(InfoAt(run, 0), "0,2,-");
  EXPECT_FALSE(run.rec.aborted);
}

// Where an HLINK lies around the end of the sheet's substream decides
// whether it is listed: the listing runs from the first cell to the next BOF
// that is not an embedded chart's, past the sheet's own EOF, whichever way
// the walks before it went through the sheet.
struct LinkPlaceCase {
  const char* name;
  Records sheet;  // behind the number at A1; the writer closes it with an EOF
  bool listed;
};
void PrintTo(const LinkPlaceCase& c, std::ostream* os) { *os << c.name; }

class LinkPlaceTest : public testing::TestWithParam<LinkPlaceCase> {};

TEST_P(LinkPlaceTest, LinkIsListedUpToTheNextSheetsBof) {
  const LinkPlaceCase& c = GetParam();
  Records sheet = {fixture::Number(0, 0, 15, 1.0)};
  sheet.insert(sheet.end(), c.sheet.begin(), c.sheet.end());
  FilterRun run(grid_run::Book({sheet, {fixture::Number(0, 0, 15, 2.0)}}),
                grid_run::Window(0, 255));
  ASSERT_EQ(run.Open(1438), 0);
  ASSERT_EQ(run.Section(), 0);
  EXPECT_EQ(LinkCalls(run), c.listed ? "S\"http://a/\"#1 B#2 A193.128#1 A194" : "");
}

const Record kLinkA1 = rec(kHlink, At(0, Cat({Head(kMoniker), Url(u"http://a/")})));

INSTANTIATE_TEST_SUITE_P(
    Places, LinkPlaceTest,
    testing::Values(LinkPlaceCase{"behind_the_cells", {kLinkA1}, true},
                    LinkPlaceCase{"behind_the_sheets_eof", {fixture::Eof(), kLinkA1}, true},
                    LinkPlaceCase{"behind_an_embedded_chart",
                                  {fixture::Bof(Biff::k8, BofType::kChart), fixture::Eof(),
                                   fixture::Eof(), kLinkA1},
                                  true},
                    LinkPlaceCase{"behind_a_nested_worksheet_bof",
                                  {fixture::Bof(Biff::k8, BofType::kWorksheet), fixture::Eof(),
                                   fixture::Eof(), kLinkA1},
                                  false}),
    [](const testing::TestParamInfo<LinkPlaceCase>& param) {
      return std::string(param.param.name);
    });

// Through the whole run: the cell at the top-left of each link range is
// wrapped in the tag naming that link's attribute block (0 for a link
// without one); other cells of a range are plain. Links: A1:B1 a URL
// (block 2), A2 a location (block 4), A3:B4 a file (block 6), B4 a
// description only (no block).
TEST(HyperlinkCellTest, TopLeftCellsOfEachKindAreTaggedWithTheirLink) {
  const Records sheet = {
      fixture::LabelSst(0, 0, 15, 0),
      fixture::Number(0, 1, 15, 2.0),
      fixture::Number(1, 0, 15, 3.0),
      grid_run::RkAt(2, 0, 4),
      fixture::MulRk(3, 0, {{15, fixture::RkInt(5)}, {15, fixture::RkInt(6)}}),
      rec(kHlink, Cat({U16(0), U16(0), U16(0), U16(1), Head(kMoniker), Url(u"http://a/")})),
      rec(kHlink, Cat({U16(1), U16(1), U16(0), U16(0), Head(kLocation), Counted(u"S1!A1")})),
      rec(kHlink, Cat({U16(2), U16(3), U16(0), U16(1), Head(kMoniker), File(1, "b.xls")})),
      rec(kHlink, Cat({U16(3), U16(3), U16(1), U16(1), Head(kDescription), Counted(u"tip")})),
  };
  FilterRun run(grid_run::Book({sheet}, fixture::Sst({{u"go"}})), grid_run::Window(0, 1));
  grid_run::InstallKeepers(run);
  ASSERT_EQ(run.Open(1438), 0);
  ASSERT_EQ(run.Section(), 0);
  EXPECT_EQ(LinkCalls(run),
            "S\"http://a/\"#1 B#2 A193.128#1 A194 S\"S1!A1\"#3 B#4 A193.512#3 A194 "
            "S\"../b.xls\"#5 B#6 A193.2#5 A194 S\"tip\"#7");
  EXPECT_EQ(grid_run::All(grid_run::ReadSection(run, false, true)),
            "Q0-1 t15 TAG2 \"go\" X13 /TAG C4 V15 d4000000000000000 R255 C4 "
            "V15 TAG4 d4008000000000000 /TAG C4 E15 R255 C4 "
            "V15 TAG6 i4 /TAG C4 E15 R255 C4 "
            "V15 i5 C4 V15 TAG0 i6 /TAG R255 C4 C2");
}

// A linked cell whose record comes after those of later rows still reaches
// its position, wrapped in its link's tag.
TEST(HyperlinkCellTest, CellWrittenOutOfOrderIsTaggedWithItsLink) {
  const Records sheet = {
      fixture::Number(1, 0, 15, 3.0),
      grid_run::RkAt(2, 0, 4),
      fixture::Number(0, 0, 15, 2.0),
      rec(kHlink, Cat({U16(0), U16(0), U16(0), U16(0), Head(kMoniker), Url(u"http://a/")})),
  };
  FilterRun run(grid_run::Book({sheet}), grid_run::Window(0, 0));
  grid_run::InstallKeepers(run);
  ASSERT_EQ(run.Open(1438), 0);
  ASSERT_EQ(run.Section(), 0);
  EXPECT_EQ(grid_run::All(grid_run::ReadSection(run)),
            "Q0-0 V15 TAG2 d4000000000000000 /TAG R255 C4 V15 d4008000000000000 R255 C4 "
            "V15 i4 R255 C4 C2");
}

}  // namespace
