// Format texts as real workbooks carry them (dates, times, elapsed times,
// fractions, conditions, colours, literals, currencies, East Asian texts),
// against the definitions the host must receive. The texts are written out
// here; no file is read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter/format/format_parser.h"
#include "tests/format/format_tokens.h"

namespace {

using format_tokens::FormatHost;

// The entry table that opens a text of two sections, one op@identifier and value for each
// condition. The third entry, 0+200000, has no section of its own here: the cases expect bodies
// for 0+50000 and 0+20000 only.
const std::string kTwo = "{0 op5@0+50000 =0 op1@0+20000 =0 op8@0+200000 =0 }";
// With three sections the first entry changes from op5 with 50000 to op2 with 10000, and the
// 0+200000 entry now has a body. The text ;;; also gets this table, since its last semicolon adds
// no section.
const std::string kThree = "{0 op2@0+10000 =0 op1@0+20000 =0 op8@0+200000 =0 }";
// The fourth section takes 0+200000 and the third gets an entry of its own, op3 with 40000.
const std::string kFour = "{0 op2@0+10000 =0 op1@0+20000 =0 op3@0+40000 =0 op8@0+200000 =0 }";

// One format text and the full token string expected for it. A text with several sections or a
// condition starts with its entry table; a plain single section has none and goes straight to its
// elements.
struct StringCase {
  std::u16string text;
  bool wide;  // stored as 16-bit characters (not all of them fit 8 bits)
  std::string expected;
};

// Runs one text through the parser its width calls for. A text with a character above 0xFF must
// set wide: otherwise only the low byte is kept, and U+5E74 would arrive as 0x74, the letter t.
std::string Parse(const StringCase& c) {
  // A new host for each text, so no parser state or recorded call carries over from the case
  // before.
  FormatHost host;
  std::vector<uint8_t> bytes;
  for (char16_t unit : c.text) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    // The high byte follows the low one, as the 16-bit parser reads little-endian characters:
    // U+20AC becomes AC 20.
    if (c.wide) bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  if (c.wide) {
    xl::XlParseUnicodeFormatString(0, bytes, host.proc);
  } else {
    xl::XlParseFormatString(0, bytes, host.proc);
  }
  // Take also expects the recorder to have no errors, so a case can fail here before its tokens
  // are compared.
  return host.Take();
}

TEST(FormatStringsTest, TextsOfRealWorkbooks) {
  const std::vector<StringCase> cases = {
      {u"\"$\"#,##0_);\\(\"$\"#,##0\\)", false,
       kTwo + " {0+50000 '$' # , # # 0 24h } {0+20000 '(' '$' # , # # 0 ')' 24h }"},
      {u"_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"?\?_);_(@_)", false,
       kFour +
           " {0+10000 * ' ' # , # # 0 . 0 0 24h } {0+20000 * ' ' '(' # , # # 0 . 0 0 ')' 24h }" +
           " {0+40000 * ' ' '-' ? ? 24h } {0+200000 @ 24h }"},
      {u"dd\\-mmm\\-yy", false, "{0 dd '-' mmm '-' yy 24h }"},
      {u"mmmm\\ d\\,\\ yyyy", false, "{0 mmmm ' ' d ',' ' ' yyyy 24h }"},
      {u"[hh]:mm:ss", false, "{0 hh ':' min2 ':' ss 24h }"},
      {u"[$$-409]#,##0.00;[RED]\\-[$$-409]#,##0.00", false,
       kTwo + " {0+50000 '$' # , # # 0 . 0 0 24h } {0+20000 color:020000FF '-' '$' # , # # 0 . 0 0 "
              "24h }"},
      {u"MM/DD/YY", false, "{0 mm '/' dd '/' yy 24h }"},
      {u"GENERAL", false, "{0 General 24h }"},
      {u"General_)", false, "{0 General 24h }"},
      {u";;;", false, kThree + " {0+10000 24h } {0+20000 24h } {0+200000 24h }"},
      {u"\"As of \"mmmm\\ dd\\,\\ yyyy", false,
       "{0 'A' 's' ' ' 'o' 'f' ' ' mmmm ' ' dd ',' ' ' yyyy 24h }"},
      // An unescaped s is a second, whatever the writer meant.
      {u"\\As\\ \\o\\f\\ d\\-mmm\\-yy", false, "{0 'A' s ' ' 'o' 'f' ' ' d '-' mmm '-' yy 24h }"},
      {u"[Black][>0.05]#,##0.0;[Black][<-0.05]\\-#,##0.0;;", false,
       "{0 op2@0+10000 =0.05d op1@0+20000 =-0.05d op8@0+200000 =0 } {0+10000 color:02000000 # , # "
       "# 0 . 0 24h }"
       " {0+20000 color:02000000 '-' # , # # 0 . 0 24h } {0+200000 24h }"},
      {u"[<=999]000;000\\-00", false,
       "{0 op4@0+60000 =999 op1@0+20000 =0 op8@0+200000 =0 } {0+60000 0 0 0 24h } {0+20000 0 0 0 "
       "'-' 0 0 24h }"},
      {u"#\\ ?\?/16", false, "{0 # ' ' ?\?/16 24h }"},
      {u"#\\ ?\?/100", false, "{0 # ' ' ?\?/100 24h }"},
      {u"[$-409]h:mm:ss\\ AM/PM", false, "{0 h ':' min2 ':' ss ' ' AM/PM }"},
      {u"[$-409]dddd\\,\\ mmmm\\ dd\\,\\ yyyy", false,
       "{0 dddd ',' ' ' mmmm ' ' dd ',' ' ' yyyy 24h }"},
      {u"yyyy\\-mm\\-dd\\ hh:mm:ss\\ \\U\\T\\C", false,
       "{0 yyyy '-' mm '-' dd ' ' hh ':' min2 ':' ss ' ' 'U' 'T' 'C' 24h }"},
      {u"yyyy\\-mm\\-d\\Thh:mm:ss.000", false,
       "{0 yyyy '-' mm '-' d 'T' hh ':' min2 ':' ss . 0 0 0 24h }"},
      {u"mm:ss.0", false, "{0 min2 ':' ss . 0 24h }"},
      {u"##0.0E+0", false, "{0 # # 0 . 0 E 0 24h }"},
      {u"m/d/yy\\ h:mm", false, "{0 m '/' d '/' yy ' ' h ':' min2 24h }"},
      {u"M/D/YYYY h:mm", false, "{0 m '/' d '/' yyyy ' ' h ':' min2 24h }"},
      {u"\"Yes\";\"Yes\";\"No\"", false,
       kThree + " {0+10000 'Y' 'e' 's' 24h } {0+20000 'Y' 'e' 's' 24h } {0+200000 'N' 'o' 24h }"},
      {u"* #,##0;* \\-#,##0;* \"-\";@", false,
       kFour +
           " {0+10000 * ' ' # , # # 0 24h } {0+20000 * ' ' '-' # , # # 0 24h } {0+40000 * ' ' '-' "
           "24h }" +
           " {0+200000 @ 24h }"},
      {u"yyyy\"\u5E74\"m\"\u6708\";@", true,
       kTwo + " {0+50000 yyyy U+5E74 m U+6708 24h } {0+20000 @ 24h }"},
      // An e is an exponent: the 16-bit parser has no era letter e.
      {u"[$-404]e\"\u5E74\"m\"\u6708\"", true, "{0 E U+5E74 m U+6708 24h }"},
      {u"\"\u6CB3\u99AC\u5C4B:\"\\:@", true, "{0 U+6CB3 U+99AC U+5C4B ':' ':' @ 24h }"},
      {u"[$\u20AC-2]\\ #,##0.00_);[Red]\\([$\u20AC-2]\\ #,##0.00\\)", true,
       kTwo + " {0+50000 U+20AC ' ' # , # # 0 . 0 0 24h } {0+20000 color:020000FF '(' U+20AC ' ' # "
              ", # # 0 . 0 0 ')'"
              " 24h }"},
  };
  for (const StringCase& c : cases) {
    // Only for the message: each character is cut to its low byte, so East Asian texts look
    // garbled in a failure though the comparison used them whole.
    std::string shown(c.text.begin(), c.text.end());
    EXPECT_EQ(Parse(c), c.expected) << "text (low bytes): " << shown;
  }
}

}  // namespace
