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

#include "core/common/so_attributes.h"
#include "core/common/so_codes.h"
#include "filter/format/cell_attributes.h"
#include "filter/format/format_sections.h"
#include "filter/format/number_formats.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/palettes.h"

namespace xl {
namespace {

// Colour words of the colour names.
constexpr uint32_t kBlue = 0x02FF0000;
constexpr uint32_t kCyan = 0x02FFFF00;
constexpr uint32_t kGreen = 0x0200FF00;
constexpr uint32_t kMagenta = 0x02FF00FF;
constexpr uint32_t kRed = 0x020000FF;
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
};

template <class Char>
uint32_t At(const Pass<Char>& pass, std::size_t i) {
  return i < pass.text.size() ? pass.text[i] : 0u;
}

template <class Char>
bool PastEnd(const Pass<Char>& pass) {
  return pass.pos > pass.text.size();
}

// The 16-bit parser reads d, m and y in lower case only.
template <class Char>
bool Is(const Pass<Char>& pass, uint32_t c, char lower) {
  return c == static_cast<uint32_t>(lower) ||
         (!pass.kWide && c == static_cast<uint32_t>(lower - 'a' + 'A'));
}

template <class Char>
void Control(const Pass<Char>& pass, uint32_t code) {
  SoEmitControl(code, pass.proc);
}

template <class Char>
void Literal(const Pass<Char>& pass, uint32_t c) {
  SoEmitChar(c, pass.proc);
}

// The definition identifier of the current section. Sections beyond the
// table (a ";" the first pass did not count) share the last entry's.
template <class Char>
uint32_t SectionIdentifier(const Pass<Char>& pass) {
  const uint32_t n = pass.table->count;
  if (n == 0) return pass.identifier;
  const uint32_t entry = pass.section < n ? pass.section : n - 1;
  return pass.identifier + pass.table->entries[entry].flag;
}

template <class Char>
void Open(Pass<Char>* pass) {
  if (pass->opened) return;
  SoOpenTag(kNumberFormatTagClass, SectionIdentifier(*pass), nullptr, pass->proc);
  pass->opened = true;
}

template <class Char>
void PaletteColour(const Pass<Char>& pass, uint32_t n) {
  const XlWorkState& w = pass.proc->Work;
  if (w.PaletteCount == 0 || w.PaletteTable == nullptr) return;
  if (n >= w.PaletteCount) n %= w.PaletteCount;
  SoSetTextColor(kTextColorGiven, w.PaletteTable[n], pass.proc);
}

// Color followed by a palette number and "]": the five letters, the
// digits (other characters before the "]" are passed over) and the "]".
template <class Char>
void PaletteNumber(Pass<Char>* pass) {
  pass->pos += 5;
  uint32_t n = 0;
  while (pass->pos < pass->text.size() && At(*pass, pass->pos) != ']') {
    const uint32_t c = At(*pass, pass->pos);
    if (c >= '0' && c <= '9')
      n = n > (kSaturated - (c - '0')) / 10 ? kSaturated : n * 10 + (c - '0');
    ++pass->pos;
  }
  if (pass->pos < pass->text.size()) ++pass->pos;
  PaletteColour(*pass, n);
}

// A colour name at `pos`, the character after "[": the colour is sent and
// the name consumed through its "]". A letter that starts no colour
// consumes nothing.
template <class Char>
void ColourName(Pass<Char>* pass) {
  const std::size_t pos = pass->pos;
  const uint32_t first = At(*pass, pos);
  uint32_t colour = 0;
  std::size_t consumed = 0;
  switch (first) {
    case 'B': {
      const bool blue = At(*pass, pos + 2) == 'U' || At(*pass, pos + 2) == 'u';
      colour = blue ? kBlue : kBlack;
      consumed = blue ? 5 : 6;
      break;
    }
    case 'C':
      if (At(*pass, pos + 1) == 'Y' || At(*pass, pos + 1) == 'y') {
        colour = kCyan;
        consumed = 5;
        break;
      }
      PaletteNumber(pass);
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
  SoSetTextColor(kTextColorGiven, colour, pass->proc);
  pass->pos += consumed;
}

// Passes over a condition bracket at `pos` through its "]".
template <class Char>
void SkipCondition(Pass<Char>* pass) {
  ++pass->pos;
  while (pass->pos < pass->text.size() && At(*pass, pass->pos) != ']') ++pass->pos;
  if (pass->pos < pass->text.size()) ++pass->pos;
}

// The brackets at the start of a section, up to its first element.
template <class Char>
void SectionStart(Pass<Char>* pass) {
  pass->after_hour = false;
  for (;;) {
    const uint32_t next = At(*pass, pass->pos + 1);
    if (At(*pass, pass->pos) == '[' && pass->pos < pass->text.size()) {
      if (next == '$') {
        Open(pass);
        pass->pos = Currency(pass->text, pass->pos + 2, pass->proc);
        return;
      }
      if (next == '<' || next == '=' || next == '>') {
        SkipCondition(pass);
        continue;
      }
      Open(pass);
      ++pass->pos;
      ColourName(pass);
      return;
    }
    Open(pass);
    return;
  }
}

template <class Char>
bool FractionAt(Pass<Char>* pass) {
  for (const Fraction& f : kFractions) {
    if (pass->text.size() - pass->pos < f.text.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < f.text.size() && same; ++i)
      same = At(*pass, pass->pos + i) == static_cast<uint32_t>(f.text[i]);
    if (!same) continue;
    Control(*pass, f.code);
    pass->pos += f.text.size();
    return true;
  }
  return false;
}

template <class Char>
void Days(Pass<Char>* pass) {
  std::size_t run = 1;
  while (run < 4 && Is(*pass, At(*pass, pass->pos + run), 'd')) ++run;
  constexpr std::array<uint16_t, 4> kCodes = {kFmtDay, kFmtDay2, kFmtDayNameShort, kFmtDayName};
  Control(*pass, kCodes[run - 1]);
  pass->pos += run;
}

// The m rule: mmmmm is the month's first letter; m and mm are minutes
// after an hour or before an s or h two places after the run, else
// months, mm growing to mmm and mmmm.
template <class Char>
void Months(Pass<Char>* pass) {
  const std::size_t pos = pass->pos;
  bool five_lower = true, five_upper = !pass->kWide;
  for (std::size_t i = 0; i < 5; ++i) {
    five_lower = five_lower && At(*pass, pos + i) == 'm';
    five_upper = five_upper && At(*pass, pos + i) == 'M';
  }
  if (five_lower || five_upper) {
    Control(*pass, kFmtMonthLetter);
    pass->pos += 5;
    return;
  }
  const std::size_t run = Is(*pass, At(*pass, pos + 1), 'm') ? 2 : 1;
  const uint32_t two_after = At(*pass, pos + run + 1);
  if (pass->after_hour || two_after == 's' || two_after == 'h') {
    Control(*pass, run == 1 ? kFmtMinute : kFmtMinute2);
    pass->pos += run;
  } else if (run == 1) {
    Control(*pass, kFmtMonth);
    pass->pos += 1;
  } else if (!Is(*pass, At(*pass, pos + 2), 'm')) {
    Control(*pass, kFmtMonth2);
    pass->pos += 2;
  } else if (Is(*pass, At(*pass, pos + 3), 'm')) {
    Control(*pass, kFmtMonthName);
    pass->pos += 4;
  } else {
    Control(*pass, kFmtMonthNameShort);
    pass->pos += 3;
  }
}

template <class Char>
void Years(Pass<Char>* pass) {
  pass->pos += 2;
  if (Is(*pass, At(*pass, pass->pos), 'y')) {
    pass->pos += 2;
    Control(*pass, kFmtYear4);
  } else {
    Control(*pass, kFmtYear2);
  }
}

// g, gg, ggg, ggge and ge: era years.
template <class Char>
void Eras(Pass<Char>* pass) {
  std::size_t run = 1;
  while (run < 3 && At(*pass, pass->pos + run) == 'g') ++run;
  if (At(*pass, pass->pos + run) == 'e' && run != 2) ++run;
  Control(*pass, kFmtYear4);
  pass->pos += run;
}

template <class Char>
void Hours(Pass<Char>* pass) {
  const uint32_t next = At(*pass, pass->pos + 1);
  if (next == 'h') {
    Control(*pass, kFmtHour2);
    pass->pos += 2;
  } else if (next == ']') {
    if (!pass->kWide) Control(*pass, kFmtElapsedHours);
    Control(*pass, kFmtHour);
    pass->pos += 2;
    pass->ampm_free = true;
  } else {
    Control(*pass, kFmtHour);
    pass->pos += 1;
  }
  pass->after_hour = true;
}

// One element at `pos` (not a ";").
template <class Char>
void Element(Pass<Char>* pass) {
  const std::size_t size = pass->text.size();
  const uint32_t c = At(*pass, pass->pos);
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
      Literal(*pass, c);
      ++pass->pos;
      clears_hour = false;
      break;
    case '\\':
      if (pass->pos + 1 < size) Literal(*pass, At(*pass, pass->pos + 1));
      pass->pos += 2;
      clears_hour = false;
      break;
    case '"':
      ++pass->pos;
      while (pass->pos < size && At(*pass, pass->pos) != '"')
        Literal(*pass, At(*pass, pass->pos++));
      if (pass->pos < size) ++pass->pos;
      clears_hour = false;
      break;
    case '_':
      pass->pos += 2;
      clears_hour = false;
      break;
    case '*':
      Control(*pass, kFmtRepeat);
      if (pass->pos + 1 < size) Literal(*pass, At(*pass, pass->pos + 1));
      pass->pos += 2;
      clears_hour = false;
      break;
    case '0':
      Control(*pass, kFmtDigitZero);
      ++pass->pos;
      break;
    case '#':
      Control(*pass, kFmtDigitOptional);
      ++pass->pos;
      break;
    case '.':
      Control(*pass, kFmtDecimalPoint);
      ++pass->pos;
      break;
    case '%':
      Control(*pass, kFmtPercent);
      ++pass->pos;
      break;
    case ',':
      Control(*pass, kFmtThousands);
      ++pass->pos;
      break;
    case '@':
      Control(*pass, kFmtText);
      ++pass->pos;
      clears_hour = false;
      break;
    case '?':
      if (pass->kWide || !FractionAt(pass)) {
        Control(*pass, kFmtDigitSpace);
        ++pass->pos;
      }
      break;
    case 'E':
    case 'e':
      Control(*pass, kFmtExponent);
      ++pass->pos;
      if (At(*pass, pass->pos) == '-' || At(*pass, pass->pos) == '+') ++pass->pos;
      break;
    case 'G':
      Control(*pass, kFmtGeneral);
      pass->pos += 7;
      clears_hour = false;
      break;
    case 'g':
      Eras(pass);
      break;
    case 'r':
      if (At(*pass, pass->pos + 1) == 'r') {
        Control(*pass, kFmtYear4);
        pass->pos += 2;
      } else {
        pass->pos += 1;
      }
      break;
    case 'h':
      Hours(pass);
      clears_hour = false;
      break;
    case 's':
      if (At(*pass, pass->pos + 1) == 's') {
        Control(*pass, kFmtSecond2);
        pass->pos += 2;
      } else {
        Control(*pass, kFmtSecond);
        pass->pos += 1;
      }
      break;
    case 'A':
    case 'a':
      Control(*pass, kFmtAmPm);
      pass->pos += (At(*pass, pass->pos + 1) == 'm' || At(*pass, pass->pos + 1) == 'M') ? 5 : 3;
      pass->ampm_free = false;
      clears_hour = false;
      break;
    case '[': {
      const uint32_t next = At(*pass, pass->pos + 1);
      if (next == '$') {
        pass->pos = Currency(pass->text, pass->pos + 2, pass->proc);
      } else if (next == '<' || next == '=' || next == '>') {
        SkipCondition(pass);
        SectionStart(pass);
      } else {
        ++pass->pos;
        ColourName(pass);
      }
      clears_hour = false;
      break;
    }
    default:
      if (Is(*pass, c, 'd')) {
        Days(pass);
      } else if (Is(*pass, c, 'm')) {
        Months(pass);
        clears_hour = false;
      } else if (Is(*pass, c, 'y')) {
        Years(pass);
      } else {
        ++pass->pos;
        clears_hour = false;
      }
      break;
  }
  if (clears_hour) pass->after_hour = false;
}

template <class Char>
void Close(Pass<Char>* pass) {
  SoCloseTag(kNumberFormatTagClass, 0, pass->proc);
  ++pass->section;
}

template <class Char>
void Run(Pass<Char>* pass) {
  const std::size_t size = pass->text.size();
  for (;;) {
    SectionStart(pass);
    while (!PastEnd(*pass) && pass->pos < size && At(*pass, pass->pos) != ';') Element(pass);
    if (PastEnd(*pass)) {
      Close(pass);
      return;
    }
    if (pass->ampm_free) Control(*pass, kFmt24Hour);
    Close(pass);
    if (pass->pos >= size) return;
    ++pass->pos;  // the ";"
    while (pass->pos < size && At(*pass, pass->pos) == ' ') ++pass->pos;
    pass->opened = false;
    if (pass->pos >= size) return;
  }
}

void SendConditionHeader(uint32_t identifier, const FormatSectionTable& table, XlProc* proc) {
  SoOpenTag(kNumberFormatTagClass, identifier, nullptr, proc);
  for (uint32_t i = 0; i < table.count; ++i) {
    const FormatSection& entry = table.entries[i];
    SoSetAttribute(kSoAttrFormatCondition, entry.op, 0, identifier + entry.flag, proc);
    if (entry.fractional != 0) {
      // The double in host byte order, then zeros: the 12-byte value record.
      alignas(8) std::array<uint8_t, 12> value{};
      std::memcpy(value.data(), &entry.real, sizeof entry.real);
      SoCellValue(kValueHostDouble, 0, value.data(), proc);
    } else {
      const std::array<uint32_t, 3> value = {entry.value, 0, 0};
      SoCellValue(kValueInteger, 0, value.data(), proc);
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
  Run(&pass);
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
