// The second pass of the number-format parser: the definitions themselves.
//
// Each section starts with its brackets: a condition (already read by the
// first pass, passed over here), a colour name or palette colour, a currency
// element "[$...]". Then come the elements, one per step. An hour element
// makes a following m a minute; so does an s or h two places after the m.
// A text without an AM/PM marker (or with [h] after it) ends each section
// with the 24-hour code.
//
// Malformed texts still give balanced definitions: skips that look for a
// closing "]" or quotation mark stop at the end of the text, and an element
// that consumes characters past the end (a G, y, A, *, _, backslash or
// colour name near the end) stops the pass and closes the definition
// without the 24-hour code.
#include "filter/format/format_parser.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "filter/format/cell_attributes.h"
#include "filter/format/format_sections.h"
#include "filter/format/number_formats.h"
#include "filter/frame/so_call.h"
#include "filter/frame/xl_proc.h"

namespace xl {
namespace {

// Colour words of the colour names.
constexpr uint32_t kBlack = 0x02000000;
constexpr uint32_t kBlue = 0x02FF0000;
constexpr uint32_t kCyan = 0x02FFFF00;
constexpr uint32_t kGreen = 0x0200FF00;
constexpr uint32_t kMagenta = 0x02FF00FF;
constexpr uint32_t kRed = 0x020000FF;
constexpr uint32_t kWhite = 0x02FFFFFF;
constexpr uint32_t kYellow = 0x0200FFFF;

constexpr uint32_t kSaturated = 0xFFFFFFFFu;
constexpr std::size_t kMaxNarrowLength = 0xFFFF;  // positions are 16-bit

struct Fraction {
  std::string_view text;
  uint16_t code;
};
// Tried in this order: ?/? before ?/2 and the rest.
constexpr std::array<Fraction, 9> kFractions = {{
    {"?/?", kFmtFraction1},
    {"?\?/??", kFmtFraction2},
    {"??\?/??\?", kFmtFraction3},
    {"?/2", kFmtHalves},
    {"?/4", kFmtQuarters},
    {"?/8", kFmtEighths},
    {"?\?/16", kFmtSixteenths},
    {"?/10", kFmtTenths},
    {"?\?/100", kFmtHundredths},
}};

uint16_t Currency(std::span<const uint8_t> text, std::size_t position, XlProc* proc) {
  return ParseOutNewCurrencies(text, static_cast<uint16_t>(position), proc);
}
uint16_t Currency(std::span<const uint16_t> text, std::size_t position, XlProc* proc) {
  return ParseOutNewUnicodeCurrencies(text, static_cast<uint16_t>(position), proc);
}

template <class Char>
struct Pass {
  static constexpr bool kWide = sizeof(Char) == 2;

  std::span<const Char> text;
  uint32_t identifier;
  const FormatSectionTable* table;
  XlProc* proc;
  std::size_t pos = 0;
  uint32_t section = 0;  // sections emitted so far
  bool opened = false;
  bool after_hour = false;
  bool ampm_free = true;  // no AM/PM marker met (or [h] met after one)

  uint32_t At(std::size_t i) const { return i < text.size() ? text[i] : 0u; }
  bool PastEnd() const { return pos > text.size(); }
  // The 16-bit parser reads d, m and y in lower case only.
  bool Is(uint32_t c, char lower) const {
    return c == static_cast<uint32_t>(lower) || (!kWide && c == static_cast<uint32_t>(lower - 'a' + 'A'));
  }

  void Control(uint32_t code) { SoEmitControl(code, proc); }
  void Literal(uint32_t c) { SoEmitChar(c, proc); }

  // The definition identifier of the current section. Sections beyond the
  // table (a ";" the first pass did not count) share the last entry's.
  uint32_t SectionIdentifier() const {
    const uint32_t n = table->count;
    if (n == 0) return identifier;
    const uint32_t entry = section < n ? section : n - 1;
    return identifier + table->entries[entry].flag;
  }

  void Open() {
    if (opened) return;
    SoOpenTag(kNumberFormatTagClass, SectionIdentifier(), nullptr, proc);
    opened = true;
  }

  void PaletteColour(uint32_t n) {
    const XlWorkState& w = proc->Work;
    if (w.PaletteCount == 0 || w.PaletteTable == nullptr) return;
    if (n >= w.PaletteCount) n %= w.PaletteCount;
    SoSetTextColor(0, w.PaletteTable[n], proc);
  }

  // A colour name at `pos`, the character after "[": the colour is sent and
  // the name consumed through its "]". A letter that starts no colour
  // consumes nothing.
  void ColourName() {
    const uint32_t first = At(pos);
    uint32_t colour = 0;
    std::size_t consumed = 0;
    switch (first) {
      case 'B': {
        const bool blue = At(pos + 2) == 'U' || At(pos + 2) == 'u';
        colour = blue ? kBlue : kBlack;
        consumed = blue ? 5 : 6;
        break;
      }
      case 'C':
        if (At(pos + 1) == 'Y' || At(pos + 1) == 'y') {
          colour = kCyan;
          consumed = 5;
          break;
        }
        PaletteNumber();
        return;
      case 'G':
        colour = kGreen;
        consumed = 6;
        break;
      case 'M':
        colour = kMagenta;
        consumed = 8;
        break;
      case 'R':
        colour = kRed;
        consumed = 4;
        break;
      case 'W':
        colour = kWhite;
        consumed = 6;
        break;
      case 'Y':
        colour = kYellow;
        consumed = 7;
        break;
      default:
        return;
    }
    SoSetTextColor(0, colour, proc);
    pos += consumed;
  }

  // Color followed by a palette number and "]": the five letters, the
  // digits (other characters before the "]" are passed over) and the "]".
  void PaletteNumber() {
    pos += 5;
    uint32_t n = 0;
    while (pos < text.size() && At(pos) != ']') {
      const uint32_t c = At(pos);
      if (c >= '0' && c <= '9') n = n > (kSaturated - (c - '0')) / 10 ? kSaturated : n * 10 + (c - '0');
      ++pos;
    }
    if (pos < text.size()) ++pos;
    PaletteColour(n);
  }

  // Passes over a condition bracket at `pos` through its "]".
  void SkipCondition() {
    ++pos;
    while (pos < text.size() && At(pos) != ']') ++pos;
    if (pos < text.size()) ++pos;
  }

  // The brackets at the start of a section, up to its first element.
  void SectionStart() {
    after_hour = false;
    for (;;) {
      const uint32_t next = At(pos + 1);
      if (At(pos) == '[' && pos < text.size()) {
        if (next == '$') {
          Open();
          pos = Currency(text, pos + 2, proc);
          return;
        }
        if (next == '<' || next == '=' || next == '>') {
          SkipCondition();
          continue;
        }
        Open();
        ++pos;
        ColourName();
        return;
      }
      Open();
      return;
    }
  }

  bool FractionAt() {
    for (const Fraction& f : kFractions) {
      if (text.size() - pos < f.text.size()) continue;
      bool same = true;
      for (std::size_t i = 0; i < f.text.size() && same; ++i)
        same = At(pos + i) == static_cast<uint32_t>(f.text[i]);
      if (!same) continue;
      Control(f.code);
      pos += f.text.size();
      return true;
    }
    return false;
  }

  void Days() {
    std::size_t run = 1;
    while (run < 4 && Is(At(pos + run), 'd')) ++run;
    constexpr std::array<uint16_t, 4> kCodes = {kFmtDay, kFmtDay2, kFmtDayNameShort, kFmtDayName};
    Control(kCodes[run - 1]);
    pos += run;
  }

  // The m rule: mmmmm is the month's first letter; m and mm are minutes
  // after an hour or before an s or h two places after the run, else
  // months, mm growing to mmm and mmmm.
  void Months() {
    bool five_lower = true, five_upper = !kWide;
    for (std::size_t i = 0; i < 5; ++i) {
      five_lower = five_lower && At(pos + i) == 'm';
      five_upper = five_upper && At(pos + i) == 'M';
    }
    if (five_lower || five_upper) {
      Control(kFmtMonthLetter);
      pos += 5;
      return;
    }
    const std::size_t run = Is(At(pos + 1), 'm') ? 2 : 1;
    const uint32_t two_after = At(pos + run + 1);
    if (after_hour || two_after == 's' || two_after == 'h') {
      Control(run == 1 ? kFmtMinute : kFmtMinute2);
      pos += run;
    } else if (run == 1) {
      Control(kFmtMonth);
      pos += 1;
    } else if (!Is(At(pos + 2), 'm')) {
      Control(kFmtMonth2);
      pos += 2;
    } else if (Is(At(pos + 3), 'm')) {
      Control(kFmtMonthName);
      pos += 4;
    } else {
      Control(kFmtMonthNameShort);
      pos += 3;
    }
  }

  void Years() {
    pos += 2;
    if (Is(At(pos), 'y')) {
      pos += 2;
      Control(kFmtYear4);
    } else {
      Control(kFmtYear2);
    }
  }

  // g, gg, ggg, ggge and ge: era years.
  void Eras() {
    std::size_t run = 1;
    while (run < 3 && At(pos + run) == 'g') ++run;
    if (At(pos + run) == 'e' && run != 2) ++run;
    Control(kFmtYear4);
    pos += run;
  }

  void Hours() {
    const uint32_t next = At(pos + 1);
    if (next == 'h') {
      Control(kFmtHour2);
      pos += 2;
    } else if (next == ']') {
      if (!kWide) Control(kFmtElapsedHours);
      Control(kFmtHour);
      pos += 2;
      ampm_free = true;
    } else {
      Control(kFmtHour);
      pos += 1;
    }
    after_hour = true;
  }

  // One element at `pos` (not a ";").
  void Element() {
    const uint32_t c = At(pos);
    bool clears_hour = true;
    switch (c) {
      case ' ':
      case '$':
      case '(':
      case ')':
      case '+':
      case '-':
      case '/':
      case ':':
        Literal(c);
        ++pos;
        clears_hour = false;
        break;
      case '\\':
        if (pos + 1 < text.size()) Literal(At(pos + 1));
        pos += 2;
        clears_hour = false;
        break;
      case '"':
        ++pos;
        while (pos < text.size() && At(pos) != '"') Literal(At(pos++));
        if (pos < text.size()) ++pos;
        clears_hour = false;
        break;
      case '_':
        pos += 2;
        clears_hour = false;
        break;
      case '*':
        Control(kFmtRepeat);
        if (pos + 1 < text.size()) Literal(At(pos + 1));
        pos += 2;
        clears_hour = false;
        break;
      case '0':
        Control(kFmtDigitZero);
        ++pos;
        break;
      case '#':
        Control(kFmtDigitOptional);
        ++pos;
        break;
      case '.':
        Control(kFmtDecimalPoint);
        ++pos;
        break;
      case '%':
        Control(kFmtPercent);
        ++pos;
        break;
      case ',':
        Control(kFmtThousands);
        ++pos;
        break;
      case '@':
        Control(kFmtText);
        ++pos;
        clears_hour = false;
        break;
      case '?':
        if (kWide || !FractionAt()) {
          Control(kFmtDigitSpace);
          ++pos;
        }
        break;
      case 'E':
      case 'e':
        Control(kFmtExponent);
        ++pos;
        if (At(pos) == '-' || At(pos) == '+') ++pos;
        break;
      case 'G':
        Control(kFmtGeneral);
        pos += 7;
        clears_hour = false;
        break;
      case 'g':
        Eras();
        break;
      case 'r':
        if (At(pos + 1) == 'r') {
          Control(kFmtYear4);
          pos += 2;
        } else {
          pos += 1;
        }
        break;
      case 'h':
        Hours();
        clears_hour = false;
        break;
      case 's':
        if (At(pos + 1) == 's') {
          Control(kFmtSecond2);
          pos += 2;
        } else {
          Control(kFmtSecond);
          pos += 1;
        }
        break;
      case 'A':
      case 'a':
        Control(kFmtAmPm);
        pos += (At(pos + 1) == 'm' || At(pos + 1) == 'M') ? 5 : 3;
        ampm_free = false;
        clears_hour = false;
        break;
      case '[': {
        const uint32_t next = At(pos + 1);
        if (next == '$') {
          pos = Currency(text, pos + 2, proc);
        } else if (next == '<' || next == '=' || next == '>') {
          SkipCondition();
          SectionStart();
        } else {
          ++pos;
          ColourName();
        }
        clears_hour = false;
        break;
      }
      default:
        if (Is(c, 'd')) {
          Days();
        } else if (Is(c, 'm')) {
          Months();
          clears_hour = false;
        } else if (Is(c, 'y')) {
          Years();
        } else {
          ++pos;
          clears_hour = false;
        }
        break;
    }
    if (clears_hour) after_hour = false;
  }

  void Close() {
    SoCloseTag(kNumberFormatTagClass, 0, proc);
    ++section;
  }

  void Run() {
    for (;;) {
      SectionStart();
      while (!PastEnd() && pos < text.size() && At(pos) != ';') Element();
      if (PastEnd()) {
        Close();
        return;
      }
      if (ampm_free) Control(kFmt24Hour);
      Close();
      if (pos >= text.size()) return;
      ++pos;  // the ";"
      while (pos < text.size() && At(pos) == ' ') ++pos;
      opened = false;
      if (pos >= text.size()) return;
    }
  }
};

void SendConditionHeader(uint32_t identifier, const FormatSectionTable& table, XlProc* proc) {
  SoOpenTag(kNumberFormatTagClass, identifier, nullptr, proc);
  for (uint32_t i = 0; i < table.count; ++i) {
    const FormatSection& entry = table.entries[i];
    SoSetAttribute(kFormatConditionAttribute, entry.op, 0, identifier + entry.flag, proc);
    if (entry.fractional != 0) {
      // The double in host byte order, then zeros: the 12-byte value record.
      alignas(8) std::array<uint8_t, 12> value{};
      std::memcpy(value.data(), &entry.real, sizeof entry.real);
      SoCellValue(kConditionValueDouble, 0, value.data(), proc);
    } else {
      const std::array<uint32_t, 3> value = {entry.value, 0, 0};
      SoCellValue(kConditionValueInteger, 0, value.data(), proc);
    }
  }
  SoCloseTag(kNumberFormatTagClass, 0, proc);
}

template <class Char>
void ParseFormat(uint16_t index, std::span<const Char> text, XlProc* proc) {
  const uint32_t identifier = index | kFormatTag;
  const FormatSectionTable table = ReadFormatSections(text);
  if (table.count != 0) SendConditionHeader(identifier, table, proc);
  Pass<Char> pass{text, identifier, &table, proc};
  pass.Run();
  // A section the text left out still gets its (empty) definition.
  if (table.count != 0 && pass.section + 1 < table.count) {
    SoOpenTag(kNumberFormatTagClass, identifier + table.entries[pass.section].flag, nullptr, proc);
    SoCloseTag(kNumberFormatTagClass, 0, proc);
  }
}

}  // namespace

void XlParseFormatString(uint16_t index, std::span<const uint8_t> text, XlProc* proc) {
  ParseFormat(index, text.first(std::min(text.size(), kMaxNarrowLength)), proc);
}

void XlParseUnicodeFormatString(uint16_t index, std::span<const uint8_t> text_le, XlProc* proc) {
  std::array<uint16_t, kWideFormatRoom> copy{};
  const std::size_t length = std::min<std::size_t>(text_le.size() / 2, kWideFormatRoom - 1);
  for (std::size_t i = 0; i < length; ++i)
    copy[i] = static_cast<uint16_t>(text_le[2 * i] | text_le[2 * i + 1] << 8);
  ParseFormat(index, std::span<const uint16_t>(copy.data(), length), proc);
}

}  // namespace xl
