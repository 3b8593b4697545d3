// The 59 built-in number formats, `DefaultFormat`, indexed by the built-in
// format index. Files name these indexes without writing the formats down,
// so the filter sends them to the host itself.
//
// Each entry holds its text as the FORMAT record would (8-bit characters, or
// 16-bit little-endian characters when `wide` is 1), the length in
// characters and the width flag. The East Asian date and time formats
// (31 to 33, 55, 56, 58) carry CJK characters between quotation marks and
// are therefore 16-bit. Index 14, the short date, is never parsed: the host
// receives it as one element of its own.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace xl {

inline constexpr uint32_t kDefaultFormatTextBytes = 64;
inline constexpr uint16_t kDefaultFormatCount = 59;
inline constexpr uint16_t kShortDateFormat = 14;

struct DefaultFormatEntry {
  std::array<uint8_t, kDefaultFormatTextBytes> text;
  uint16_t length;  // characters
  uint16_t wide;    // 1: text holds 16-bit little-endian characters
};

namespace default_formats {

constexpr DefaultFormatEntry Narrow(std::string_view text) {
  DefaultFormatEntry entry{};
  for (std::size_t i = 0; i < text.size() && i < kDefaultFormatTextBytes; ++i)
    entry.text[i] = static_cast<uint8_t>(text[i]);
  entry.length = static_cast<uint16_t>(text.size());
  return entry;
}

constexpr DefaultFormatEntry Wide(std::u16string_view text) {
  DefaultFormatEntry entry{};
  for (std::size_t i = 0; i < text.size() && 2 * i + 1 < kDefaultFormatTextBytes; ++i) {
    entry.text[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
    entry.text[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
  }
  entry.length = static_cast<uint16_t>(text.size());
  entry.wide = 1;
  return entry;
}

}  // namespace default_formats

// Year, month, day, hour, minute and second as CJK characters: U+5E74,
// U+6708, U+65E5, U+6642, U+5206, U+79D2.
inline constexpr std::array<DefaultFormatEntry, kDefaultFormatCount> DefaultFormat = [] {
  using default_formats::Narrow;
  using default_formats::Wide;
  std::array<DefaultFormatEntry, kDefaultFormatCount> t{};
  for (DefaultFormatEntry& entry : t) entry = Narrow("General");
  t[1] = Narrow("0");
  t[2] = Narrow("0.00");
  t[3] = Narrow("#,##0");
  t[4] = Narrow("#,##0.00");
  t[5] = Narrow("$#,##0_);($#,##0)");
  t[6] = Narrow("$#,##0_);[Red]($#,##0)");
  t[7] = Narrow("$#,##0.00_);($#,##0.00)");
  t[8] = Narrow("$#,##0.00_);[Red]($#,##0.00)");
  t[9] = Narrow("0%");
  t[10] = Narrow("0.00%");
  t[11] = Narrow("0.00E+00");
  t[12] = Narrow("# ?/?");
  t[13] = Narrow("# ?\?/??");
  t[14] = Narrow("m/d/yy");
  t[15] = Narrow("d-mmm-yy");
  t[16] = Narrow("d-mmm");
  t[17] = Narrow("mmm-yy");
  t[18] = Narrow("h:mm AM/PM");
  t[19] = Narrow("h:mm:ss AM/PM");
  t[20] = Narrow("h:mm");
  t[21] = Narrow("h:mm:ss");
  t[22] = Narrow("m/d/yy h:mm");
  t[30] = Narrow("m/d/yy");
  t[31] = Wide(u"yyyy\"\u5E74\"mm\"\u6708\"dd\"\u65E5\"");
  t[32] = Wide(u"h\"\u6642\"mm\"\u5206\"");
  t[33] = Wide(u"h\"\u6642\"mm\"\u5206\"ss\"\u79D2\"");
  t[37] = Narrow("#,##0_);(#,##0)");
  t[38] = Narrow("#,##0_);[Red](#,##0)");
  t[39] = Narrow("#,##0.00_);(#,##0.00)");
  t[40] = Narrow("#,##0.00_);[Red](#,##0.00)");
  t[41] = Narrow("_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)");
  t[42] = Narrow("_($* #,##0_);_($* (#,##0);_($* \"-\"_);_(@_)");
  t[43] = Narrow("_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"?\?_);_(@_)");
  t[44] = Narrow("_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"?\?_);_(@_)");
  t[45] = Narrow("mm:ss");
  t[46] = Narrow("[h]:mm:ss");
  t[47] = Narrow("mm:ss.0");
  t[48] = Narrow("##0.0E+0");
  t[49] = Narrow("@");
  t[55] = Wide(u"yyyy\"\u5E74\"m\"\u6708\"");
  t[56] = Wide(u"m\"\u6708\"d\"\u65E5\"");
  t[57] = Narrow("ge.m.d");
  t[58] = Wide(u"ggge\"\u5E74\"m\"\u6708\"d\"\u65E5\"");
  return t;
}();

static_assert(DefaultFormat[31].length == 17 && DefaultFormat[32].length == 9 &&
              DefaultFormat[33].length == 14 && DefaultFormat[55].length == 11 &&
              DefaultFormat[56].length == 8 && DefaultFormat[58].length == 15);
static_assert(DefaultFormat[44].length == 50 &&
              DefaultFormat[44].length <= kDefaultFormatTextBytes);

}  // namespace xl
