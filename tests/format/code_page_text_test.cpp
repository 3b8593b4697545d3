// The 8-bit text of BIFF5 workbooks in the code page their CODEPAGE record
// names, as the viewer shows it: the sheet name and a LABEL of every byte
// from 0x80 up, in a font whose character-set byte is ANSI (0) and in one
// with a byte the font table does not list (204), against iconv's own
// conversion of the same bytes.
#include <gtest/gtest.h>
#include <iconv.h>

#include <memory>
#include <string>
#include <vector>

#include "filter/frame/entry_points.h"
#include "host/mem_file.h"
#include "host/protocol.h"
#include "host/trace_view.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_formats.h"
#include "tests/support/cfb_writer.h"

namespace {

using fixture::Biff;
using fixture::BofType;
using fixture::Bytes;
using fixture::Cat;
using fixture::rec;
using fixture::U16;
using fixture::U8;

// The bytes of the text: every value from 0x80 to 0xFF that the code page
// maps (iconv says which), behind a few ASCII letters.
std::string MappedHighBytes(const char* iconv_name) {
  std::string out = "Ab";
  iconv_t cd = iconv_open("UTF-8", iconv_name);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << iconv_name;
  for (int b = 0x80; b <= 0xFF; ++b) {
    char in_byte = static_cast<char>(b);
    char* in = &in_byte;
    std::size_t in_left = 1;
    char buffer[8];
    char* to = buffer;
    std::size_t to_left = sizeof buffer;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &in_left, &to, &to_left) != static_cast<std::size_t>(-1)) out += in_byte;
  }
  iconv_close(cd);
  return out;
}

std::string IconvToUtf8(const char* iconv_name, const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-8", iconv_name);
  std::string input = bytes;
  char* in = input.data();
  std::size_t in_left = input.size();
  std::string out(4 * bytes.size() + 16, '\0');
  char* to = out.data();
  std::size_t to_left = out.size();
  EXPECT_NE(iconv(cd, &in, &in_left, &to, &to_left), static_cast<std::size_t>(-1));
  iconv(cd, nullptr, nullptr, &to, &to_left);
  iconv_close(cd);
  out.resize(out.size() - to_left);
  return out;
}

// BIFF5 FONT: height, flags, colour, weight, escapement, underline, family,
// character-set byte, reserved, u8 name length and 8-bit name.
fixture::Record Font5(uint8_t charset_byte) {
  return rec(0x0031, Cat({U16(200), U16(0), U16(0x7FFF), U16(400), U16(0), U8(0), U8(0),
                          U8(charset_byte), U8(0), U8(5), fixture::Chars8("Arial")}));
}

// BIFF5 cell XF of `font`: font, format, type word, then 10 bytes of
// alignment, borders and fill.
fixture::Record Xf5(uint16_t font) {
  return rec(0x00E0, Cat({U16(font), U16(0), U16(0x0001), Bytes(10, 0)}));
}

std::u16string Units(const std::string& bytes) {
  std::u16string out;
  for (char c : bytes) out += static_cast<char16_t>(static_cast<unsigned char>(c));
  return out;
}

struct CodePageCase {
  const char* name;
  uint16_t code_page;
  const char* iconv_name;
  uint8_t font_byte;
};
void PrintTo(const CodePageCase& c, std::ostream* os) { *os << c.name; }

class CodePageTextTest : public testing::TestWithParam<CodePageCase> {};

TEST_P(CodePageTextTest, SheetNamesAndLabelsAreInTheWorkbooksCodePage) {
  const CodePageCase& c = GetParam();
  const std::string text = MappedHighBytes(c.iconv_name);
  // A sheet name holds at most 31 characters: the last ones of the text.
  const std::string name = text.substr(text.size() > 31 ? text.size() - 31 : 0);
  fixture::Records globals = {fixture::Codepage(c.code_page)};
  for (int i = 0; i < 5; ++i) globals.push_back(Font5(c.font_byte));  // font 4 is not used
  globals.push_back(Xf5(0));
  globals.push_back(fixture::BoundSheet(Biff::k5, Units(name)));
  const fixture::Records cells = {fixture::Dimensions(Biff::k5, 0, 1, 0, 1),
                                  fixture::Label5(0, 0, 0, text)};
  const Bytes file = fixture::InCompoundFile(
      fixture::Stream(fixture::Join({fixture::Substream(Biff::k5, BofType::kGlobals, globals),
                                     fixture::Substream(Biff::k5, BofType::kWorksheet, cells)})),
      u"Book");

  host::MemFile mem;
  host::MemFileInit(&mem, file);
  std::vector<std::string> errors;
  host::EntryTable table;
  ASSERT_TRUE(host::ProtocolGetTable(&VwGetRtns, 29, &table, &errors));
  host::ProtocolOptions options;
  options.file_id = 1424;
  auto result = std::make_unique<host::ProtocolResult>();
  host::ProtocolRun(table, &mem.file, options, host::Script{}, result.get());
  ASSERT_EQ(result->open_code, 0);
  const std::vector<host::ViewSection> sections =
      host::ViewBuild(result->recorder, result->info.charset, 0);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].name, IconvToUtf8(c.iconv_name, name));
  ASSERT_EQ(sections[0].cells.size(), 1u);
  EXPECT_EQ(sections[0].cells[0].text, IconvToUtf8(c.iconv_name, text));
}

INSTANTIATE_TEST_SUITE_P(CodePages, CodePageTextTest,
                         testing::Values(CodePageCase{"cyrillic_ansi_font", 1251, "CP1251", 0},
                                         CodePageCase{"cyrillic_russian_font", 1251, "CP1251", 204},
                                         CodePageCase{"greek_ansi_font", 1253, "CP1253", 0},
                                         CodePageCase{"mac_roman_ansi_font", 10000, "MACINTOSH",
                                                      0}),
                         [](const testing::TestParamInfo<CodePageCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
