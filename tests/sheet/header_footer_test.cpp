// ParseHeaderFooter: HEADER and FOOTER strings against the host calls they
// must produce.
//
// Each case is one hand-made record (with a filler record before it and a
// decoy record after it, so that reading outside the record shows) and the
// calls expected by hand from the &-code rules:
//   definition  define 14|22 n, id 0 0x01100000+n n, tag+ 0xA0250000
//   part        part 0 id, tag+ 0xA0260000 id, attr 28 0 0x02000000 0,
//               attr 12 alignment 0 0 (1 left, 3 centre, 2 right)
//   part end    tag- 0xA0260000 id, ctl 13
//   end         tag- 0xA0250000 0x01100000+n
// Printable characters are logged as 'c', others as char 0x...; the records
// passed by address are checked against their fixed words and logged as
// "bad record" when they differ.
#include "filter/sheet/header_footer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/so_routines.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/code_pages.h"
#include "host/mem_file.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/filter_run.h"
#include "tests/support/test_instance.h"

namespace {

using fixture::Bytes;
using fixture::Cat;
using fixture::Chars16;
using fixture::Chars8;
using fixture::Header;
using fixture::U16;
using fixture::U8;
using Calls = std::vector<std::string>;

constexpr uint16_t kBiff5 = 5;
constexpr uint16_t kBiff8 = 6;
constexpr uint16_t kIdHeader = 0x0014;
constexpr uint16_t kIdFooter = 0x0015;
constexpr uint32_t kLatin = 0x04E40100;  // code page 1252

// ---------------------------------------------------------------------------
// A host that logs the header and footer calls

struct Log {
  Calls calls;
};

Log* LogOf(SoUser user1) { return static_cast<Log*>(user1); }

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

// The words of the records as the rules fix them.
bool IsDefinitionRecord(uint32_t kind, const uint32_t* words) {
  for (uint32_t i = 0; i < 21; ++i) {
    const uint32_t want = i == 0 ? (kind == 14 ? 8u : 4u) : i == 5 ? 9u : i == 6 ? 33u : 0u;
    if (words[i] != want) return false;
  }
  return true;
}
bool IsPartRecord(const uint32_t* words) {
  constexpr uint32_t kLead[7] = {4, 0, 33, 33, 0, 0, 6};
  for (uint32_t i = 0; i < 52; ++i) {
    const uint32_t want = i < 7 ? kLead[i] : i == 18 ? 4u : 0u;
    if (words[i] != want) return false;
  }
  return true;
}

void LogDefine(uint32_t kind, uint32_t number, const void* record, SoUser u1, SoUser) {
  std::string line = "define " + std::to_string(kind) + " " + std::to_string(number);
  if (record == nullptr || !IsDefinitionRecord(kind, static_cast<const uint32_t*>(record))) {
    line += " bad record";
  }
  LogOf(u1)->calls.push_back(line);
}
void LogId(uint32_t zero, uint32_t region, uint32_t number, SoUser u1, SoUser) {
  LogOf(u1)->calls.push_back("id " + std::to_string(zero) + " " + Hex(region) + " " +
                             std::to_string(number));
}
void LogPart(uint32_t zero, uint32_t part, const void* record, SoUser u1, SoUser) {
  std::string line = "part " + std::to_string(zero) + " " + Hex(part);
  if (record == nullptr || !IsPartRecord(static_cast<const uint32_t*>(record))) {
    line += " bad record";
  }
  LogOf(u1)->calls.push_back(line);
}
void LogOpenTag(uint32_t tag, uint32_t id, const void* descriptor, SoUser u1, SoUser) {
  LogOf(u1)->calls.push_back("tag+ " + Hex(tag) + " " + Hex(id) +
                             (descriptor != nullptr ? " descriptor" : ""));
}
void LogCloseTag(uint32_t tag, uint32_t id, SoUser u1, SoUser) {
  LogOf(u1)->calls.push_back("tag- " + Hex(tag) + " " + Hex(id));
}
void LogAttribute(uint32_t attribute, uint32_t a, uint32_t b, uint32_t c, SoUser u1, SoUser) {
  LogOf(u1)->calls.push_back("attr " + std::to_string(attribute) + " " + std::to_string(a) + " " +
                             Hex(b) + " " + std::to_string(c));
}
void LogChar(uint32_t character, SoUser u1, SoUser) {
  if (character >= 0x20 && character < 0x7F) {
    LogOf(u1)->calls.push_back(std::string("'") + static_cast<char>(character) + "'");
  } else {
    LogOf(u1)->calls.push_back("char " + Hex(character));
  }
}
void LogControl(uint32_t code, SoUser u1, SoUser) {
  LogOf(u1)->calls.push_back("ctl " + std::to_string(code));
}
void LogFontSize(uint32_t half_points, SoUser u1, SoUser) {
  LogOf(u1)->calls.push_back("size " + std::to_string(half_points));
}
// No character set is announced for the text: a SoSetCharset would show here.
void LogCharset(uint32_t charset, SoUser u1, SoUser) {
  LogOf(u1)->calls.push_back("charset " + Hex(charset));
}

template <class Fn>
void Install(uint16_t id, Fn fn, XlProc* proc) {
  VwSetSoRtn(id, reinterpret_cast<SoRoutine>(fn), proc);
}

// ---------------------------------------------------------------------------
// Expected calls

constexpr uint32_t kHeaderPart = 0x11010000;
constexpr uint32_t kFooterPart = 0x11020000;
constexpr uint32_t kLeft = 1;
constexpr uint32_t kRight = 2;
constexpr uint32_t kCentre = 3;

Calls Begin(uint32_t kind_code, uint32_t n) {
  return {"define " + std::to_string(kind_code) + " " + std::to_string(n),
          "id 0 " + Hex(0x01100000 + n) + " " + std::to_string(n),
          "tag+ 0xA0250000 " + Hex(0x01100000 + n)};
}
Calls End(uint32_t n) { return {"tag- 0xA0250000 " + Hex(0x01100000 + n)}; }
Calls Open(uint32_t part, uint32_t alignment) {
  return {"part 0 " + Hex(part), "tag+ 0xA0260000 " + Hex(part), "attr 28 0 0x2000000 0",
          "attr 12 " + std::to_string(alignment) + " 0x0 0"};
}
Calls Close(uint32_t part) { return {"tag- 0xA0260000 " + Hex(part), "ctl 13"}; }
Calls Text(std::string_view text) {
  Calls out;
  for (char c : text) out.push_back(std::string("'") + c + "'");
  return out;
}
Calls Ctl(uint32_t code) { return {"ctl " + std::to_string(code)}; }
Calls Char(uint32_t character) { return {"char " + Hex(character)}; }
Calls Size(uint32_t half_points) { return {"size " + std::to_string(half_points)}; }
// SoSetAttribute(8, attribute, on, 0): bold 2, underline 4, double 5,
// strikethrough 12, superscript 11, subscript 10.
Calls Attr(uint32_t attribute, bool on) {
  return {"attr 8 " + std::to_string(attribute) + " " + (on ? "0x1" : "0x0") + " 0"};
}
Calls All(std::initializer_list<Calls> parts) {
  Calls out;
  for (const Calls& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}
// A header (definition 1) whose one centre part holds `inside`.
Calls CentreHeader(const Calls& inside) {
  return All({Begin(14, 1), Open(kHeaderPart, kCentre), inside, Close(kHeaderPart), End(1)});
}

// ---------------------------------------------------------------------------
// A sheet with one HEADER or FOOTER record

// A filler record ahead, so the record does not start at offset 0, and a
// decoy behind it whose bytes would show as text if they were read.
Bytes Around(const Bytes& record) {
  return Cat(
      {Header(0x0200, 4), fixture::Fill(4, 0), record, Header(kIdFooter, 6), Chars8("DECOY!")});
}
constexpr uint32_t kRecordAt = 8;

Bytes Record(uint16_t id, const Bytes& data) {
  return Cat({Header(id, static_cast<uint16_t>(data.size())), data});
}
// BIFF8 string: count, option byte, characters.
Bytes Biff8Text(std::string_view text) {
  return Cat({U16(static_cast<uint16_t>(text.size())), U8(0), Chars8(text)});
}
Bytes Biff8Wide(std::u16string_view text) {
  return Cat({U16(static_cast<uint16_t>(text.size())), U8(1), Chars16(text)});
}
// BIFF5 string: count, bytes.
Bytes Biff5Text(std::string_view text) {
  return Cat({U8(static_cast<uint8_t>(text.size())), Chars8(text)});
}

constexpr const char* kPath = "/data/books/q1.xls";

struct Sheet {
  testing_support::TestInstance instance;
  Log log;

  explicit Sheet(Bytes bytes, uint16_t biff = kBiff8, uint32_t charset = kLatin,
                 const char* path = kPath)
      : instance(std::move(bytes)) {
    XlProc* p = instance.proc;
    host::MemFileInit(&instance.file, instance.bytes, path);
    xl::myioinit(p);
    p->Work.BiffVersion = biff;
    p->Work.WorkbookCharset = charset;
    constexpr char16_t kName[] = u"Sum\u00E9\u4E00";
    p->Work.SheetNameLength = 5;
    std::memcpy(p->Work.SheetName, kName, 5 * sizeof(char16_t));
    p->Data.HeaderRecordOffset = kRecordAt;
    p->Data.FooterRecordOffset = kRecordAt;
    p->Data.HeaderFooterPending = 3;
    Install(kSoDefineHeaderFooter, static_cast<SoDefineHeaderFooterFn>(&LogDefine), p);
    Install(kSoSetHeaderFooterId, static_cast<SoSetHeaderFooterIdFn>(&LogId), p);
    Install(kSoDefineHeaderFooterPart, static_cast<SoDefineHeaderFooterPartFn>(&LogPart), p);
    Install(kSoOpenTag, static_cast<SoOpenTagFn>(&LogOpenTag), p);
    Install(kSoCloseTag, static_cast<SoCloseTagFn>(&LogCloseTag), p);
    Install(kSoSetAttribute, static_cast<SoSetAttributeFn>(&LogAttribute), p);
    Install(kSoEmitChar, static_cast<SoEmitCharFn>(&LogChar), p);
    Install(kSoEmitControl, static_cast<SoEmitControlFn>(&LogControl), p);
    Install(kSoSetFontSize, static_cast<SoSetFontSizeFn>(&LogFontSize), p);
    Install(kSoSetCharset, static_cast<SoSetCharsetFn>(&LogCharset), p);
    VwSetUser(&log, nullptr, p);
  }
  XlProc* proc() { return instance.proc; }

  // The calls of one ParseHeaderFooter; the reader position must survive it.
  Calls Parse(uint16_t kind = xl::kHeaderKind) {
    log.calls.clear();
    xl::SeekToOffset(2, proc());
    xl::ParseHeaderFooter(kind, nullptr, proc());
    EXPECT_EQ(xl::MyTell(nullptr, proc()), 2u) << "the reader position is kept";
    return log.calls;
  }
};

Calls HeaderCalls(const Bytes& data, uint16_t biff = kBiff8, uint32_t charset = kLatin) {
  Sheet sheet(Around(Record(kIdHeader, data)), biff, charset);
  return sheet.Parse();
}

// ---------------------------------------------------------------------------
// Fields and codes

struct CodeCase {
  const char* name;
  std::string_view text;
  Calls expected;
};

TEST(HeaderFooterCodes, BIFF8StringsGiveTheirParts) {
  const CodeCase cases[] = {
      {"three parts, each closed before the next opens", "&LLeft&CPage &P of &N&RSheet &A",
       All({Begin(14, 1), Open(kHeaderPart, kLeft), Text("Left"), Close(kHeaderPart),
            Open(kHeaderPart + 1, kCentre), Text("Page "), Ctl(8), Text(" of "),
            Close(kHeaderPart + 1), Open(kHeaderPart + 2, kRight), Text("Sheet "), Text("Sum"),
            Char(0xE9), Char(0x4E00), Close(kHeaderPart + 2), End(1)})},
      {"text without codes is one centre part", "Plain", CentreHeader(Text("Plain"))},
      {"a part code repeated closes the part it replaces", "&Ra&Rb",
       All({Begin(14, 1), Open(kHeaderPart, kRight), Text("a"), Close(kHeaderPart),
            Open(kHeaderPart + 1, kRight), Text("b"), Close(kHeaderPart + 1), End(1)})},
      {"text first, then a left part", "x&Ly",
       All({Begin(14, 1), Open(kHeaderPart, kCentre), Text("x"), Close(kHeaderPart),
            Open(kHeaderPart + 1, kLeft), Text("y"), Close(kHeaderPart + 1), End(1)})},
      {"date and time", "&D&T", CentreHeader(All({Ctl(9), Ctl(10)}))},
      {"line feed is a line break", "a\nb", CentreHeader(All({Text("a"), Ctl(5), Text("b")}))},
      {"carriage return is a character", "a\rb",
       CentreHeader(All({Text("a"), Char(13), Text("b")}))},
      {"file name", "&F", CentreHeader(Text("q1.xls"))},
      {"directory of the path", "&Z.", CentreHeader(Text("/data/books/."))},
      {"full path", "&Z&F!", CentreHeader(Text("/data/books/q1.xls!"))},
      {"path before another code sends nothing", "&Z&Bx",
       CentreHeader(All({Attr(2, true), Text("x")}))},
      {"path before a size code sends the directory", "&Z&9",
       CentreHeader(All({Text("/data/books/"), Size(18)}))},
      {"path at the end of the string", "&Z", CentreHeader(Text("/data/books/"))},
      {"every attribute on, then off", "&B&U&E&S&X&Y&B&U&E&S&X&Y",
       CentreHeader(All({Attr(2, true), Attr(4, true), Attr(5, true), Attr(12, true),
                         Attr(11, true), Attr(10, true), Attr(2, false), Attr(4, false),
                         Attr(5, false), Attr(12, false), Attr(11, false), Attr(10, false)}))},
      {"attributes are shared by the parts", "&L&Ba&Rb&B",
       All({Begin(14, 1), Open(kHeaderPart, kLeft), Attr(2, true), Text("a"), Close(kHeaderPart),
            Open(kHeaderPart + 1, kRight), Text("b"), Attr(2, false), Close(kHeaderPart + 1),
            End(1)})},
      {"font sizes", "&12Big&8Small",
       CentreHeader(All({Size(24), Text("Big"), Size(16), Text("Small")}))},
      {"a long size code takes three digits", "&123456x",
       CentreHeader(All({Size(246), Text("x")}))},
      {"size zero", "&0x", CentreHeader(All({Size(0), Text("x")}))},
      {"font name is passed over", "&\"Sans,Bold\"x&\"Mono\"y", CentreHeader(Text("xy"))},
      {"a font name without its closing quote ends the string", "a&\"Sans",
       CentreHeader(Text("a"))},
      {"doubled ampersand is one ampersand", "AT&&T", CentreHeader(Text("AT&T"))},
      {"codes outside the table send nothing", "&N&I&G&b&l&p&Kx", CentreHeader(Text("x"))},
      {"an ampersand that ends the string sends nothing", "end&", CentreHeader(Text("end"))},
      {"an ampersand alone sends only the frame", "&", All({Begin(14, 1), End(1)})},
      {"empty string", "", All({Begin(14, 1), End(1)})},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HeaderCalls(Biff8Text(c.text)), c.expected);
  }
}

TEST(HeaderFooterCodes, SixteenBitUnitsAreCharactersAndCodes) {
  // Codes work in 16-bit strings as in 8-bit ones, &Z included; every unit,
  // whatever its value, counts as one character.
  const std::u16string text = u"&L\u00C5\u4E00&B&R&Z&F&14\u3042";
  EXPECT_EQ(HeaderCalls(Biff8Wide(text)),
            All({Begin(14, 1), Open(kHeaderPart, kLeft), Char(0xC5), Char(0x4E00), Attr(2, true),
                 Close(kHeaderPart), Open(kHeaderPart + 1, kRight), Text("/data/books/q1.xls"),
                 Size(28), Char(0x3042), Close(kHeaderPart + 1), End(1)}));
  // An ampersand followed by a unit that is no code letter: nothing.
  EXPECT_EQ(HeaderCalls(Biff8Wide(u"a&\u0142b")), CentreHeader(Text("ab")));
}

// The width of BIFF8 characters follows the string's option byte, whatever
// the workbook's code page.
TEST(HeaderFooterCodes, Biff8WidthFollowsTheOptionByte) {
  const uint32_t shift_jis = xl::kCharsetShiftJis;
  EXPECT_EQ(HeaderCalls(Biff8Text("&CAB"), kBiff8, shift_jis),
            All({Begin(14, 1), Open(kHeaderPart, kCentre), Text("AB"), Close(kHeaderPart), End(1)}))
      << "8-bit characters in a double-byte workbook";
  EXPECT_EQ(HeaderCalls(Biff8Text("\x93\xFA"), kBiff8, shift_jis),
            CentreHeader(All({Char(0x93), Char(0xFA)})))
      << "8-bit BIFF8 characters are single bytes, never pairs";
  EXPECT_EQ(HeaderCalls(Biff8Wide(u"\u65E5&P"), kBiff8, kLatin),
            CentreHeader(All({Char(0x65E5), Ctl(8)})))
      << "16-bit characters in a single-byte workbook";
}

TEST(HeaderFooterCodes, Biff5BytesAndDoubleBytePairs) {
  EXPECT_EQ(HeaderCalls(Biff5Text("&RCaf\xE9&P"), kBiff5, kLatin),
            All({Begin(14, 1), Open(kHeaderPart, kRight), Text("Caf"), Char(0xE9), Ctl(8),
                 Close(kHeaderPart), End(1)}))
      << "bytes of a single-byte code page go out as they are";

  // Shift-JIS: 0x93 0xFA and 0x96 0x7B are two characters; '&' with the
  // pair 0x83 0x50 after it is a code outside the table (its trail byte is
  // 'P', which must not be taken for the page code); 0x41 after a lead byte
  // is a trail byte, not 'A'; a lead byte that ends the string goes alone.
  const std::string_view bytes = "\x93\xFA\x96\x7B&\x83P\x83\x41&P\x82";
  EXPECT_EQ(HeaderCalls(Biff5Text(bytes), kBiff5, xl::kCharsetShiftJis),
            CentreHeader(All({Char(0x93FA), Char(0x967B), Char(0x8341), Ctl(8), Char(0x82)})));
}

// ---------------------------------------------------------------------------
// Damaged strings: nothing is read beyond the record or the string

struct DamagedCase {
  const char* name;
  uint16_t biff;
  Bytes data;
  Calls expected;
};

TEST(HeaderFooterDamage, StringsStayInsideTheirRecord) {
  const DamagedCase cases[] = {
      {"BIFF8 count beyond the record", kBiff8, Cat({U16(40), U8(0), Chars8("abcd")}),
       CentreHeader(Text("abcd"))},
      {"BIFF8 16-bit count beyond the record, odd byte left over", kBiff8,
       Cat({U16(3), U8(1), Chars16(u"ab"), U8('c')}), CentreHeader(Text("ab"))},
      {"BIFF8 count's high byte is not part of the count", kBiff8,
       Cat({U16(0x0101), U8(0), Chars8("xyz")}), CentreHeader(Text("x"))},
      {"BIFF8 record without option byte", kBiff8, Cat({U16(4)}), All({Begin(14, 1), End(1)})},
      {"BIFF8 record of one byte", kBiff8, Cat({U8(4)}), All({Begin(14, 1), End(1)})},
      {"BIFF5 count beyond the record", kBiff5, Cat({U8(200), Chars8("abc")}),
       CentreHeader(Text("abc"))},
      {"BIFF5 pair cut by the record end", kBiff5, Cat({U8(2), Chars8("a\x93")}),
       CentreHeader(All({Text("a"), Char(0x93)}))},
      {"path look-ahead stops at the string's end", kBiff8, Cat({U16(3), U8(0), Chars8("&Z&F")}),
       CentreHeader(Text("/data/books/"))},
      {"size digits stop at the string's end", kBiff8, Cat({U16(3), U8(0), Chars8("&123")}),
       CentreHeader(Size(24))},
      {"font name stops at the string's end", kBiff8, Cat({U16(4), U8(0), Chars8("&\"ab\"x")}),
       All({Begin(14, 1), Open(kHeaderPart, kCentre), Close(kHeaderPart), End(1)})},
      {"code letter beyond the string's end", kBiff8, Cat({U16(2), U8(0), Chars8("a&P")}),
       CentreHeader(Text("a"))},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the Shift-JIS set a pair would not form; the BIFF5 cases use it.
    EXPECT_EQ(HeaderCalls(c.data, c.biff, c.biff == kBiff5 ? xl::kCharsetShiftJis : kLatin),
              c.expected);
  }
}

// A string that runs to the end of the data (record length larger than the
// data left) is cut there.
TEST(HeaderFooterDamage, StringCutByTheEndOfTheData) {
  Sheet sheet(Cat({Header(0x0200, 4), fixture::Fill(4, 0), Header(kIdHeader, 100), U16(50), U8(0),
                   Chars8("ab")}));
  EXPECT_EQ(sheet.Parse(), CentreHeader(Text("ab")));
}

struct MissingCase {
  const char* name;
  Bytes bytes;
  uint16_t kind;
};

// Nothing is sent and the pending bit of that kind (only) is cleared.
TEST(HeaderFooterDamage, EmptyOrMismatchedRecordSendsNothing) {
  const MissingCase cases[] = {
      {"empty header", Around(Record(kIdHeader, {})), xl::kHeaderKind},
      {"empty footer", Around(Record(kIdFooter, {})), xl::kFooterKind},
      {"header offset names a footer", Around(Record(kIdFooter, Biff8Text("x"))), xl::kHeaderKind},
      {"footer offset names a header", Around(Record(kIdHeader, Biff8Text("x"))), xl::kFooterKind},
      {"offset past the end of the data", Bytes{0x14, 0x00}, xl::kHeaderKind},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet sheet(c.bytes);
    EXPECT_EQ(sheet.Parse(c.kind), Calls{});
    EXPECT_EQ(sheet.proc()->Data.HeaderFooterPending, c.kind == xl::kHeaderKind ? 2 : 1);
    EXPECT_EQ(sheet.proc()->Data.HeaderFooterCount, 0) << "no definition was made";
  }
}

// ---------------------------------------------------------------------------
// Definitions of one file

TEST(HeaderFooterDefinitions, IdsCountEveryDefinitionOfTheFile) {
  // A header and a footer for sheet one, then the header of sheet two.
  const Bytes header = Record(kIdHeader, Biff8Text("&Ch&Ri"));
  const Bytes footer = Record(kIdFooter, Biff8Text("f"));
  Sheet sheet(Cat({Header(0x0200, 4), fixture::Fill(4, 0), header, footer}));
  XlProc* p = sheet.proc();
  p->Data.FooterRecordOffset = kRecordAt + static_cast<uint32_t>(header.size());

  EXPECT_EQ(sheet.Parse(xl::kHeaderKind),
            All({Begin(14, 1), Open(kHeaderPart, kCentre), Text("h"), Close(kHeaderPart),
                 Open(kHeaderPart + 1, kRight), Text("i"), Close(kHeaderPart + 1), End(1)}));
  EXPECT_EQ(sheet.Parse(xl::kFooterKind),
            All({Begin(22, 2), Open(kFooterPart, kCentre), Text("f"), Close(kFooterPart), End(2)}))
      << "a footer has its own kind code and part ids";
  EXPECT_EQ(p->Data.HeaderFooterPending, 3) << "a definition leaves its pending bit";

  EXPECT_EQ(sheet.Parse(xl::kHeaderKind),
            All({Begin(14, 3), Open(kHeaderPart, kCentre), Text("h"), Close(kHeaderPart),
                 Open(kHeaderPart + 1, kRight), Text("i"), Close(kHeaderPart + 1), End(3)}))
      << "the next header's id goes on counting; its part ids start again";
  EXPECT_EQ(p->Data.HeaderFooterCount, 3);
}

TEST(HeaderFooterDefinitions, AttributesDoNotPassFromHeaderToFooter) {
  const Bytes header = Record(kIdHeader, Biff8Text("&B&Ua"));
  const Bytes footer = Record(kIdFooter, Biff8Text("&Bb"));
  Sheet sheet(Cat({Header(0x0200, 4), fixture::Fill(4, 0), header, footer}));
  sheet.proc()->Data.FooterRecordOffset = kRecordAt + static_cast<uint32_t>(header.size());
  sheet.Parse(xl::kHeaderKind);
  EXPECT_EQ(sheet.Parse(xl::kFooterKind),
            All({Begin(22, 2), Open(kFooterPart, kCentre), Attr(2, true), Text("b"),
                 Close(kFooterPart), End(2)}));
}

// ---------------------------------------------------------------------------
// The host's file name and path

TEST(HeaderFooterFileNames, WithoutAnAnswerNothingIsSent) {
  Sheet sheet(Around(Record(kIdHeader, Biff8Text("a&Fb&Z&Fc&Zd"))), kBiff8, kLatin, nullptr);
  EXPECT_EQ(sheet.Parse(), CentreHeader(Text("abcd")));
}

TEST(HeaderFooterFileNames, PathWithoutSlashHasNoDirectory) {
  Sheet sheet(Around(Record(kIdHeader, Biff8Text("&Z|&Z&F"))), kBiff8, kLatin, "plain.xls");
  EXPECT_EQ(sheet.Parse(), CentreHeader(Text("|plain.xls")));
}

// A host that fills the whole answer buffer the interface gives it, with no
// terminating zero: the name is read up to the buffer's end and no further.
int32_t FillWithoutZero(BlockFile*, uint32_t code, void* answer) {
  if (code != kBlockInfoFileName && code != kBlockInfoFullPath) return -1;
  std::memset(answer, code == kBlockInfoFileName ? 'n' : '/', kBlockInfoTextSize);
  return 0;
}

TEST(HeaderFooterFileNames, UnterminatedAnswerEndsAtTheBuffer) {
  Sheet sheet(Around(Record(kIdHeader, Biff8Text("&F|&Z"))));
  sheet.instance.file.file.info = &FillWithoutZero;
  const Calls calls = sheet.Parse();
  Calls inside = Calls(kBlockInfoTextSize, "'n'");
  inside.push_back("'|'");
  inside.insert(inside.end(), kBlockInfoTextSize, "'/'");
  EXPECT_EQ(calls, CentreHeader(inside));
}

// ---------------------------------------------------------------------------
// Through the section start of a whole workbook

// The header and footer calls of a recorded section, with the character
// runs as text.
Calls DefinitionTrace(const std::vector<host::RecordedCall>& calls) {
  Calls out;
  for (const host::RecordedCall& call : calls) {
    std::string line;
    switch (call.id) {
      case kSoEmitChar:
        line = "chars ";
        for (uint32_t unit : call.units) line += static_cast<char>(unit);
        break;
      case kSoDefineHeaderFooter:
      case kSoSetHeaderFooterId:
      case kSoDefineHeaderFooterPart:
      case kSoOpenTag:
      case kSoCloseTag:
      case kSoEmitControl:
        line = testing_support::SoRoutineName(call.id);
        for (uint8_t i = 0; i < call.word_count; ++i) {
          line += ' ';
          line += Hex(call.words[i]);
        }
        break;
      default:
        continue;
    }
    out.push_back(line);
  }
  return out;
}

TEST(HeaderFooterSections, EachSheetGetsItsOwnDefinitions) {
  using fixture::Biff;
  using fixture::BofType;
  const fixture::Records records = fixture::Join(
      {{fixture::Bof(Biff::k8, BofType::kGlobals), fixture::BoundSheet(Biff::k8, u"S1"),
        fixture::BoundSheet(Biff::k8, u"S2"), fixture::Eof()},
       fixture::Substream(
           Biff::k8, BofType::kWorksheet,
           {fixture::rec(kIdHeader, Biff8Text("&CPage &P")),
            fixture::rec(kIdFooter, Biff8Text("&A")), fixture::Number(0, 0, 15, 1.0)}),
       fixture::Substream(
           Biff::k8, BofType::kWorksheet,
           {fixture::rec(kIdHeader, Biff8Text("x")), fixture::Number(0, 0, 15, 2.0)})});
  const fixture::Laid laid = fixture::Lay(records);
  testing_support::FilterRun run(laid.bytes);
  ASSERT_EQ(run.Open(testing_support::FileIdOf(Biff::k8)), 0);
  ASSERT_EQ(run.Section(), 0);
  RecorderFlush(&run.rec);
  EXPECT_EQ(
      DefinitionTrace(run.Calls()),
      (Calls{"SoDefineHeaderFooter 0xE 0x1 0x1", "SoSetHeaderFooterId 0x0 0x1100001 0x1",
             "SoOpenTag 0xA0250000 0x1100001 0x0", "SoDefineHeaderFooterPart 0x0 0x11010000 0x1",
             "SoOpenTag 0xA0260000 0x11010000 0x0", "chars Page ", "SoEmitControl 0x8",
             "SoCloseTag 0xA0260000 0x11010000", "SoEmitControl 0xD",
             "SoCloseTag 0xA0250000 0x1100001", "SoDefineHeaderFooter 0x16 0x2 0x1",
             "SoSetHeaderFooterId 0x0 0x1100002 0x2", "SoOpenTag 0xA0250000 0x1100002 0x0",
             "SoDefineHeaderFooterPart 0x0 0x11020000 0x1", "SoOpenTag 0xA0260000 0x11020000 0x0",
             "chars S1", "SoCloseTag 0xA0260000 0x11020000", "SoEmitControl 0xD",
             "SoCloseTag 0xA0250000 0x1100002"}));
  // Records: BOF, 2 BOUNDSHEET, EOF, then sheet one's BOF, HEADER, FOOTER, NUMBER.
  EXPECT_EQ(run.proc->Data.SavedPosition, laid.offsets[7])
      << "the reader is left at the sheet's first cell";

  for (int i = 0; i < 20 && !run.rec.end_of_section; ++i) run.Read();
  ASSERT_TRUE(run.rec.end_of_section);
  run.rec.end_of_section = false;
  ASSERT_EQ(run.Section(), 0);
  RecorderFlush(&run.rec);
  const Calls second = DefinitionTrace(run.Calls());
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.front(), "SoDefineHeaderFooter 0xE 0x3 0x1")
      << "the second sheet's header is the file's third definition";
  EXPECT_TRUE(run.rec.errors.empty()) << run.rec.errors[0];
}

}  // namespace
