// Tests of the view's text decoding: SoEmitChar characters of a double-byte
// code page are decoded one by one, a registered string's code units as one
// byte stream.
#include "host/trace_text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kShiftJis = 0x13A40100;        // code page 932
constexpr uint32_t kShiftJisNoFlag = 0x13A40000;  // the same set, as the fonts name it
constexpr uint32_t kUtf16 = 0x14B00000;
constexpr char kHiraganaA[] = "\xE3\x81\x82";           // U+3042, Shift-JIS 82 A0
constexpr char kHalfWidthKatakanaA[] = "\xEF\xBD\xB1";  // U+FF71, Shift-JIS B1
constexpr char kReplacement[] = "\xEF\xBF\xBD";

bool HasCodePage932() {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

// A double-byte pair sent as one character is one character; a lead byte
// sent as a character of its own is no pair with the character after it,
// whatever that is.
TEST(CharsToUtf8, ShiftJisCharactersDecodeEachOnItsOwn) {
  if (!HasCodePage932()) GTEST_SKIP() << "iconv has no CP932";
  struct Case {
    const char* what;
    uint32_t charset;
    std::vector<uint32_t> characters;
    std::string utf8;
  };
  const std::string a = kHiraganaA, bad = kReplacement;
  const Case cases[] = {
      {"a pair as one character", kShiftJis, {0x82A0}, a},
      {"a pair between bytes", kShiftJis, {'A', 0x82A0, 'B'}, "A" + a + "B"},
      {"the set without its flag byte", kShiftJisNoFlag, {0x82A0, 0x82A0}, a + a},
      {"a single-byte character", kShiftJis, {0xB1}, kHalfWidthKatakanaA},
      {"a lone lead byte", kShiftJis, {0x82}, bad},
      {"a lead byte, then an ASCII character", kShiftJis, {0x82, 'A'}, bad + "A"},
      {"a pair sent as two characters", kShiftJis, {0x82, 0xA0}, bad + bad},
      {"a pair with an unmapped trail", kShiftJis, {0x8200 | 0x7F, 'x'}, bad + "x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::CharsToUtf8(c.charset, c.characters), c.utf8) << c.what;
}

// A registered string's units are bytes of one stream: the pair sent as
// two units is one character there.
TEST(TextToUtf8, ShiftJisUnitsAreOneByteStream) {
  if (!HasCodePage932()) GTEST_SKIP() << "iconv has no CP932";
  const std::vector<uint32_t> pair = {0x82, 0xA0};
  EXPECT_EQ(host::TextToUtf8(kShiftJis, pair), kHiraganaA);
}

TEST(CharsToUtf8, SingleByteAndUtf16CharactersAsBefore) {
  const std::vector<uint32_t> latin = {'C', 'a', 'f', 0xE9};
  EXPECT_EQ(host::CharsToUtf8(0x14E40100, latin), "Caf\xC3\xA9");     // code page 1252
  const std::vector<uint32_t> surrogates = {0xD83D, 0xDE00, 0xDC00};  // U+1F600, a lone low half
  EXPECT_EQ(host::CharsToUtf8(kUtf16, surrogates), std::string("\xF0\x9F\x98\x80") + kReplacement);
}

}  // namespace
