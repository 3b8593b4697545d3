// The number-format string parser: format texts against the definitions the
// host must receive, in both the 8-bit and the 16-bit parser.
#include "filter/format/format_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter/format/number_formats.h"
#include "tests/format/format_tokens.h"

namespace {

using format_tokens::FormatHost;
using format_tokens::Repeat;

// The header of a two-section text: >= 0, < 0 and the added "every other
// value" entry.
const std::string kTwoSections = "{0 op5@0+50000 =0 op1@0+20000 =0 op8@0+200000 =0 }";
const std::string kThreeSections = "{0 op2@0+10000 =0 op1@0+20000 =0 op8@0+200000 =0 }";
const std::string kFourSections =
    "{0 op2@0+10000 =0 op1@0+20000 =0 op3@0+40000 =0 op8@0+200000 =0 }";

std::vector<uint8_t> Narrow(const std::string& text) { return {text.begin(), text.end()}; }

// Each byte as a 16-bit little-endian character.
std::vector<uint8_t> Widened(const std::string& text) {
  std::vector<uint8_t> out;
  for (char c : text) {
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(0);
  }
  return out;
}

std::vector<uint8_t> Wide(std::u16string_view text) {
  std::vector<uint8_t> out;
  for (char16_t c : text) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  return out;
}

std::string Parse8(const std::string& text, uint16_t palette_count = 8) {
  FormatHost host(palette_count);
  xl::XlParseFormatString(0, Narrow(text), host.proc);
  return host.Take();
}

std::string Parse16(const std::vector<uint8_t>& text_le, uint16_t palette_count = 8) {
  FormatHost host(palette_count);
  xl::XlParseUnicodeFormatString(0, text_le, host.proc);
  return host.Take();
}

struct ParseCase {
  const char* name;
  std::string text;
  std::string narrow;  // what the 8-bit parser sends
  std::string wide;    // what the 16-bit parser sends for the same characters; empty: the same
};

// Every kind of element, written out by hand from the rules.
const std::vector<ParseCase>& ElementCases() {
  static const std::vector<ParseCase> cases = {
      {"general", "General", "{0 General 24h }", ""},
      {"digits_and_point", "0.00", "{0 0 . 0 0 24h }", ""},
      {"percent_text_thousands", "#,##0%@", "{0 # , # # 0 % @ 24h }", ""},
      {"exponent_eats_its_sign", "0.00E+00", "{0 0 . 0 0 E 0 0 24h }", ""},
      {"lower_exponent", "0e-0", "{0 0 E 0 24h }", ""},
      {"literal_characters", "$-+/():0 ", "{0 '$' '-' '+' '/' '(' ')' ':' 0 ' ' 24h }", ""},
      {"quoted_text", "0\" units\"", "{0 0 ' ' 'u' 'n' 'i' 't' 's' 24h }", ""},
      {"backslash_escapes", "\\h0\\;", "{0 'h' 0 ';' 24h }", ""},
      {"underscore_eats_the_next", "0_)0", "{0 0 0 24h }", ""},
      {"repeat_then_its_character", "*-0", "{0 * '-' 0 24h }", ""},
      {"unknown_characters_send_nothing", "0!]5zH", "{0 0 24h }", ""},
      // Fractions exist only in the 8-bit parser; in the 16-bit parser a 0
      // of the denominator is a digit of its own.
      {"fraction_one_digit", "# ?/?", "{0 # ' ' ?/? 24h }", "{0 # ' ' ? '/' ? 24h }"},
      {"fraction_two_digits", "# ?\?/??", "{0 # ' ' ?\?/?? 24h }", "{0 # ' ' ? ? '/' ? ? 24h }"},
      {"fraction_three_digits", "??\?/??\?", "{0 ??\?/??\? 24h }", "{0 ? ? ? '/' ? ? ? 24h }"},
      {"fraction_eighths", "# ?/8", "{0 # ' ' ?/8 24h }", "{0 # ' ' ? '/' 24h }"},
      {"fraction_halves_quarters_tenths", "?/2?/4?/10", "{0 ?/2 ?/4 ?/10 24h }",
       "{0 ? '/' ? '/' ? '/' 0 24h }"},
      {"fraction_sixteenths_hundredths", "?\?/16 ?\?/100", "{0 ?\?/16 ' ' ?\?/100 24h }",
       "{0 ? ? '/' ' ' ? ? '/' 0 0 24h }"},
      {"question_mark_alone", "??", "{0 ? ? 24h }", ""},
      // Dates.
      {"days", "d dd ddd dddd ddddd", "{0 d ' ' dd ' ' ddd ' ' dddd ' ' dddd d 24h }", ""},
      {"months", "m mm mmm mmmm mmmmm", "{0 m ' ' mm ' ' mmm ' ' mmmm ' ' mmmmm 24h }", ""},
      {"month_day_year", "mm/dd/yyyy", "{0 mm '/' dd '/' yyyy 24h }", ""},
      {"short_year", "d-mmm-yy", "{0 d '-' mmm '-' yy 24h }", ""},
      {"upper_case_date_letters", "DD/MM/YYYY", "{0 dd '/' mm '/' yyyy 24h }", "{0 '/' '/' 24h }"},
      {"upper_case_five_m", "MMMMM", "{0 mmmmm 24h }", "{0 24h }"},
      {"era_years", "g gg ggg ggge ge", "{0 yyyy ' ' yyyy ' ' yyyy ' ' yyyy ' ' yyyy 24h }", ""},
      {"gge_takes_only_gg", "gge", "{0 yyyy E 24h }", ""},
      {"rr_is_a_year_and_r_nothing", "rr r0", "{0 yyyy ' ' 0 24h }", ""},
      {"built_in_57", "ge.m.d", "{0 yyyy . m . d 24h }", ""},
      // Times and the minute-or-month rule.
      {"time", "hh:mm:ss", "{0 hh ':' min2 ':' ss 24h }", ""},
      {"m_after_an_hour_is_a_minute", "h m", "{0 h ' ' min 24h }", ""},
      {"m_before_s_is_a_minute", "mm:ss", "{0 min2 ':' ss 24h }", ""},
      {"m_before_h_two_places_on", "m:h", "{0 min ':' h 24h }", ""},
      {"m_with_s_three_places_on_is_a_month", "mm::s", "{0 mm ':' ':' s 24h }", ""},
      {"a_digit_ends_the_hour", "h0mm", "{0 h 0 mm 24h }", ""},
      {"date_then_time", "m/d/yy h:mm", "{0 m '/' d '/' yy ' ' h ':' min2 24h }", ""},
      {"single_seconds_fraction", "s.0", "{0 s . 0 24h }", ""},
      {"am_pm_ends_the_24_hour_code", "h:mm AM/PM", "{0 h ':' min2 ' ' AM/PM }", ""},
      {"short_am_pm", "h A/P", "{0 h ' ' AM/PM }", ""},
      {"lower_am_pm", "h am/pm", "{0 h ' ' AM/PM }", ""},
      {"elapsed_hours", "[h]:mm:ss", "{0 [h] h ':' min2 ':' ss 24h }",
       "{0 h ':' min2 ':' ss 24h }"},
      {"elapsed_hours_after_am_pm_bring_back_24_hours", "AM/PM [h]", "{0 AM/PM ' ' [h] h 24h }",
       "{0 AM/PM ' ' h 24h }"},
      {"two_hour_letters_in_brackets", "[hh]:mm", "{0 hh ':' min2 24h }", ""},
      // Colours.
      {"colour_names", "[Black][Blue][Cyan][Green][Magenta][Red][White][Yellow]0",
       "{0 color:02000000 color:02FF0000 color:02FFFF00 color:0200FF00 color:02FF00FF "
       "color:020000FF "
       "color:02FFFFFF color:0200FFFF 0 24h }",
       ""},
      {"colour_names_in_capitals", "[BLUE][BLACK][CYAN][RED]0",
       "{0 color:02FF0000 color:02000000 color:02FFFF00 color:020000FF 0 24h }", ""},
      // A lower-case first letter names no colour: the letters are elements.
      {"lower_case_colour_is_no_colour", "[red]0", "{0 E d 0 24h }", ""},
      {"palette_colour", "[Color3]0", "{0 color:02000003 0 24h }", ""},
      {"palette_colour_wraps", "[Color10]0", "{0 color:02000002 0 24h }", ""},
      {"palette_colour_skips_what_is_no_digit", "[Color1x2]0", "{0 color:02000004 0 24h }", ""},
      {"colour_in_the_body", "0[Red]0", "{0 0 color:020000FF 0 24h }", ""},
      // Currency elements.
      {"currency_with_locale", "[$EUR-407]0", "{0 'E' 'U' 'R' 0 24h }", ""},
      {"currency_without_locale", "[$$]#", "{0 '$' # 24h }", ""},
      {"locale_only", "[$-409]h:mm", "{0 h ':' min2 24h }", ""},
      {"currency_in_the_body", "0[$kr]", "{0 0 'k' 'r' 24h }", ""},
  };
  return cases;
}

// Sections, conditions and their identifiers.
const std::vector<ParseCase>& SectionCases() {
  static const std::vector<ParseCase> cases = {
      {"built_in_40", "#,##0.00_);[Red](#,##0.00)",
       kTwoSections +
           " {0+50000 # , # # 0 . 0 0 24h } {0+20000 color:020000FF '(' # , # # 0 . 0 0 ')' 24h }",
       ""},
      {"three_sections", "0;-0;\"zero\"",
       kThreeSections + " {0+10000 0 24h } {0+20000 '-' 0 24h } {0+200000 'z' 'e' 'r' 'o' 24h }",
       ""},
      {"five_sections_share_the_last_flag", "0;0;0;0;@",
       "{0 op2@0+10000 =0 op1@0+20000 =0 op3@0+40000 =0 op8@0+200000 =0 op8@0+200000 =0 } {0+10000 "
       "0 24h } "
       "{0+20000 0 24h } {0+40000 0 24h } {0+200000 0 24h } {0+200000 @ 24h }",
       ""},
      {"greater_or_equal_100", "[>=100]0;0",
       "{0 op5@0+50000 =100 op1@0+20000 =0 op8@0+200000 =0 } {0+50000 0 24h } {0+20000 0 24h }",
       ""},
      {"single_condition_keeps_its_section", "[<-5]0", "{0 op1@0+20000 =-5 } {0+20000 0 24h }", ""},
      {"fractional_condition_is_a_double", "[>=1.5]0;0",
       "{0 op5@0+50000 =1.5d op1@0+20000 =0 op8@0+200000 =0 } {0+50000 0 24h } {0+20000 0 24h }",
       ""},
      {"negative_fractional_condition", "[<-0.05]0", "{0 op1@0+20000 =-0.05d } {0+20000 0 24h }",
       ""},
      {"zero_fraction_stays_whole", "[>1.0]0", "{0 op2@0+10000 =1 } {0+10000 0 24h }", ""},
      {"other_characters_between_digits", "[<1/2]0", "{0 op1@0+20000 =12 } {0+20000 0 24h }", ""},
      {"not_equal", "[<>5]0", "{0 op6@0+80000 =5 } {0+80000 0 24h }", ""},
      {"less_or_equal", "[<=5]0", "{0 op4@0+60000 =5 } {0+60000 0 24h }", ""},
      {"equal", "[=5]0", "{0 op3@0+40000 =5 } {0+40000 0 24h }", ""},
      // The number saturates at 0xFFFFFFFF, the integer -1.
      {"huge_condition_saturates", "[>99999999999]0", "{0 op2@0+10000 =-1 } {0+10000 0 24h }", ""},
      {"condition_after_a_colour", "[Red][>0]0",
       "{0 op2@0+10000 =0 } {0+10000 color:020000FF 0 24h }", ""},
      // A condition in the body starts the section again: the hour no
      // longer makes the m a minute.
      {"condition_in_the_body_restarts_the_section", "h[<5]mm",
       "{0 op1@0+20000 =5 } {0+20000 h mm 24h }", ""},
      {"a_second_condition_is_not_read", "[>1][<2]0", "{0 op2@0+10000 =1 } {0+10000 0 24h }", ""},
      {"am_pm_is_not_reset_between_sections", "h AM/PM;0.00",
       kTwoSections + " {0+50000 h ' ' AM/PM } {0+20000 0 . 0 0 }", ""},
      {"trailing_semicolon_adds_no_section", "0;", "{0 0 24h }", ""},
      {"spaces_after_a_semicolon_are_skipped", "0;  0",
       kTwoSections + " {0+50000 0 24h } {0+20000 0 24h }", ""},
      // The first pass counts the second section (two spaces); the second
      // pass skips them and sends the missing definition empty.
      {"missing_section_is_sent_empty", "0;  ", kTwoSections + " {0+50000 0 24h } {0+20000 }", ""},
      {"empty_sections", ";;;", kThreeSections + " {0+10000 24h } {0+20000 24h } {0+200000 24h }",
       ""},
      // A ";" in a bracket that is no condition: the first pass passes over
      // it, the second pass ends a section there. The extra section shares
      // the identifier of the table's last entry.
      {"semicolon_in_a_bracket", "[;]0", "{0 24h } {0 0 24h }", ""},
      {"semicolon_in_a_bracket_beyond_the_table", "0;0;0;[;]0",
       kFourSections +
           " {0+10000 0 24h } {0+20000 0 24h } {0+40000 0 24h } {0+200000 24h } {0+200000 0 24h }",
       ""},
      {"escaped_semicolon_is_no_section", "0\\;0", "{0 0 ';' 0 24h }", ""},
  };
  return cases;
}

// Texts that end where an element wants more.
const std::vector<ParseCase>& EndOfTextCases() {
  static const std::vector<ParseCase> cases = {
      {"g_alone", "G", "{0 General }", ""},
      {"general_then_more", "General_)", "{0 General 24h }", ""},
      {"y_alone", "y", "{0 yy }", ""},
      {"three_y", "yyy", "{0 yyyy }", ""},
      {"two_y", "yy", "{0 yy 24h }", ""},
      {"a_near_the_end", "0A", "{0 0 AM/PM }", ""},
      {"repeat_at_the_end", "0*", "{0 0 * }", ""},
      {"underscore_at_the_end", "0_", "{0 0 }", ""},
      {"backslash_at_the_end", "0\\", "{0 0 }", ""},
      {"colour_name_cut_short", "[Red", "{0 color:020000FF }", ""},
      {"colour_name_just_fits", "[Red]", "{0 color:020000FF 24h }", ""},
      {"palette_colour_cut_short", "[Col", "{0 color:02000000 }", ""},
      {"palette_colour_without_bracket", "[Color5", "{0 color:02000005 24h }", ""},
      {"unclosed_quote", "\"ab", "{0 'a' 'b' 24h }", ""},
      {"unclosed_condition", "[>5", "{0 op2@0+10000 =5 } {0+10000 24h }", ""},
      {"unclosed_currency", "[$EUR", "{0 'E' 'U' 'R' 24h }", ""},
      {"open_bracket_at_the_end", "0[", "{0 0 24h }", ""},
      {"empty_text", "", "{0 24h }", ""},
  };
  return cases;
}

void CheckCases(const std::vector<ParseCase>& cases) {
  for (const ParseCase& c : cases) {
    EXPECT_EQ(Parse8(c.text), c.narrow) << c.name;
    EXPECT_EQ(Parse16(Widened(c.text)), c.wide.empty() ? c.narrow : c.wide)
        << c.name << " (16-bit)";
  }
}

TEST(FormatParserTest, Elements) { CheckCases(ElementCases()); }
TEST(FormatParserTest, SectionsAndConditions) { CheckCases(SectionCases()); }
TEST(FormatParserTest, EndOfText) { CheckCases(EndOfTextCases()); }

// Without a palette a palette colour sends nothing; the rest goes on.
TEST(FormatParserTest, PaletteColourWithoutPalette) {
  EXPECT_EQ(Parse8("[Color3]0", 0), "{0 0 24h }");
  EXPECT_EQ(Parse16(Widened("[Color3]0"), 0), "{0 0 24h }");
}

// 17 sections: the table holds 16; the 17th section is read as part of
// the 16th for the conditions and shares its identifier.
TEST(FormatParserTest, SeventeenSections) {
  std::string text = "0";
  for (int i = 1; i < 17; ++i) text += i == 16 ? ";@" : ";0";
  std::string header =
      "{0 op2@0+10000 =0 op1@0+20000 =0 op3@0+40000 =0 " + Repeat("op8@0+200000 =0", 13) + " }";
  std::string sections = "{0+10000 0 24h } {0+20000 0 24h } {0+40000 0 24h } " +
                         Repeat("{0+200000 0 24h }", 13) + " {0+200000 @ 24h }";
  EXPECT_EQ(Parse8(text), header + " " + sections);
  EXPECT_EQ(Parse16(Widened(text)), header + " " + sections);
}

// The 16-bit parser reads the first 999 characters of a longer text: a
// 2499-character text whose first 999 are zeros loses its second section.
TEST(FormatParserTest, LongSixteenBitTextIsCutAt999Characters) {
  const std::string text = std::string(999, '0') + ";" + std::string(1499, '#');
  ASSERT_EQ(text.size(), 2499u);
  EXPECT_EQ(Parse16(Widened(text)), "{0 " + Repeat("0", 999) + " 24h }");
  EXPECT_EQ(Parse8(text), kTwoSections + " {0+50000 " + Repeat("0", 999) + " 24h } {0+20000 " +
                              Repeat("#", 1499) + " 24h }");
}

// Characters beyond 8 bits reach the host as they are.
TEST(FormatParserTest, SixteenBitLiteralsAndCurrency) {
  EXPECT_EQ(Parse16(Wide(u"yyyy\"\u5E74\"m\"\u6708\"")), "{0 yyyy U+5E74 m U+6708 24h }");
  EXPECT_EQ(Parse16(Wide(u"[$\u20AC-2] 0")), "{0 U+20AC ' ' 0 24h }");
  EXPECT_EQ(Parse16(Wide(u"0\\\u00B0")), "{0 0 U+00B0 24h }");
}

// An 8-bit text's bytes above 0x7F are characters of the file's code page,
// sent as the byte.
TEST(FormatParserTest, EightBitLiteralsAreBytes) {
  EXPECT_EQ(Parse8("0\" \xA3\""), "{0 0 ' ' U+00A3 24h }");
}

struct CurrencyCase {
  const char* name;
  std::string text;
  uint16_t returned;
  std::string sent;
};

// The currency readers start after the "$" and return at the "]" or the end.
TEST(CurrencyTextTest, SendsTheTextUpToTheLocaleNumber) {
  const std::vector<CurrencyCase> cases = {
      {"with_locale", "[$EUR-407]0", 9, "'E' 'U' 'R'"},
      {"without_locale", "[$EUR]0", 5, "'E' 'U' 'R'"},
      {"text_ends", "[$EUR", 5, "'E' 'U' 'R'"},
      {"locale_without_bracket", "[$EUR-407", 9, "'E' 'U' 'R'"},
      {"only_locale", "[$-409]", 6, ""},
  };
  for (const CurrencyCase& c : cases) {
    FormatHost narrow;
    const std::vector<uint8_t> bytes = Narrow(c.text);
    EXPECT_EQ(xl::ParseOutNewCurrencies(bytes, 2, narrow.proc), c.returned) << c.name;
    EXPECT_EQ(narrow.Take(), c.sent) << c.name;

    FormatHost wide;
    const std::vector<uint16_t> units(c.text.begin(), c.text.end());
    EXPECT_EQ(xl::ParseOutNewUnicodeCurrencies(units, 2, wide.proc), c.returned) << c.name;
    EXPECT_EQ(wide.Take(), c.sent) << c.name << " (16-bit)";
  }
}

}  // namespace
