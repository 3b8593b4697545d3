// The first pass of the number-format parser: sections and conditions.
//
// The walk is a small state machine:
//   plain      a backslash skips itself and the next character, "[" opens a
//              bracket, ";" ends the section; anything else is passed over
//              (quoted text is not looked at here)
//   bracket    "<", "=" or ">" start a condition; any other bracket (a
//              colour, a currency, [h]) is passed over through its "]"
//   condition  the comparison, "-" to negate, the digits of the number and
//              the closing "]"; other characters are passed over
//   after      the rest of a section whose condition has been read: only a
//              backslash and ";" matter
// A ";" that ends the text ends no further section: "0;" is read as "0".
#include "filter/format/format_sections.h"

#include <array>
#include <charconv>
#include <cstddef>

namespace xl {
namespace {

enum class Walk { kPlain, kBracket, kCondition, kAfter };

constexpr uint32_t kSaturated = 0xFFFFFFFFu;
// Fraction digits kept for the value of a condition such as [>=1.5]; later
// digits are below a double's precision anyway.
constexpr std::size_t kFractionDigits = 24;

// The number of a condition while it is read: unsigned and saturating, so
// no digit string overflows it.
struct ConditionNumber {
  uint32_t whole = 0;
  bool negative = false;
  bool in_fraction = false;
  bool fraction_nonzero = false;
  std::array<char, kFractionDigits> fraction{};
  std::size_t fraction_length = 0;
};

void AddDigit(ConditionNumber* number, uint32_t digit) {
  if (number->in_fraction) {
    if (digit != 0) number->fraction_nonzero = true;
    if (number->fraction_length < number->fraction.size())
      number->fraction[number->fraction_length++] = static_cast<char>('0' + digit);
    return;
  }
  if (number->whole > (kSaturated - digit) / 10) {
    number->whole = kSaturated;
  } else {
    number->whole = number->whole * 10 + digit;
  }
}

// The number as a double: the whole part as read (saturated), then the
// fraction digits, converted in one step so that 1.5 or 0.05 come out as
// the nearest double to what the text says.
double RealValue(const ConditionNumber& number) {
  std::array<char, 16 + kFractionDigits> digits{};
  const auto whole_end = std::to_chars(digits.data(), digits.data() + 16, number.whole).ptr;
  char* out = whole_end;
  *out++ = '.';
  for (std::size_t i = 0; i < number.fraction_length; ++i) *out++ = number.fraction[i];
  double real = 0;
  std::from_chars(digits.data(), out, real);
  return number.negative ? -real : real;
}

FormatSection StoredSection(uint16_t op, const ConditionNumber& number) {
  FormatSection entry{};
  entry.op = op;
  // Negation in unsigned arithmetic: the 32-bit integer the host reads.
  entry.value = number.negative ? 0u - number.whole : number.whole;
  entry.real = RealValue(number);
  // [>1.0] has no fractional part: it stays a whole-number condition.
  entry.fractional = number.fraction_nonzero ? 1 : 0;
  return entry;
}

void CompleteOperators(FormatSectionTable* table) {
  auto& e = table->entries;
  uint32_t& n = table->count;
  if (n == 1) {
    if (e[0].op == kFormatNoCondition) n = 0;
  } else if (n == 2) {
    if (e[0].op == kFormatNoCondition) e[0].op = kFormatGreaterEqual;
    if (e[1].op == kFormatNoCondition) e[1].op = kFormatLess;
    e[2] = FormatSection{};
    e[2].op = kFormatOtherwise;
    n = 3;
  } else if (n >= 3) {
    constexpr std::array<uint16_t, 3> kThree = {kFormatGreater, kFormatLess, kFormatOtherwise};
    constexpr std::array<uint16_t, 3> kMore = {kFormatGreater, kFormatLess, kFormatEqual};
    for (uint32_t i = 0; i < n; ++i) {
      if (e[i].op != kFormatNoCondition) continue;
      if (i >= 3) {
        e[i].op = kFormatOtherwise;
      } else {
        e[i].op = n == 3 ? kThree[i] : kMore[i];
      }
    }
  }
  for (uint32_t i = 0; i < n; ++i) e[i].flag = FormatSectionFlag(e[i].op);
}

template <class Char>
FormatSectionTable ReadSections(std::span<const Char> text) {
  const std::size_t length = text.size();
  auto at = [&](std::size_t i) -> uint32_t { return i < length ? text[i] : 0u; };

  FormatSectionTable table{};
  Walk walk = Walk::kPlain;
  uint16_t op = kFormatNoCondition;
  ConditionNumber number{};
  std::size_t pos = 0;
  for (;;) {
    bool section_ends = pos >= length;
    if (!section_ends) {
      const uint32_t c = at(pos);
      switch (walk) {
        case Walk::kPlain:
        case Walk::kAfter:
          if (c == '\\') {
            pos += 2;
          } else if (c == ';') {
            ++pos;
            section_ends = true;
          } else {
            if (c == '[' && walk == Walk::kPlain) walk = Walk::kBracket;
            ++pos;
          }
          break;
        case Walk::kBracket:
          if (c == '<' || c == '=' || c == '>') {
            walk = Walk::kCondition;
          } else {
            while (pos < length && at(pos) != ']') ++pos;
            walk = Walk::kPlain;
          }
          break;
        case Walk::kCondition:
          if (c == '<') {
            const uint32_t next = at(pos + 1);
            op = next == '=' ? kFormatLessEqual : next == '>' ? kFormatNotEqual : kFormatLess;
            pos += op == kFormatLess ? 1 : 2;
          } else if (c == '>') {
            const bool or_equal = at(pos + 1) == '=';
            op = or_equal ? kFormatGreaterEqual : kFormatGreater;
            pos += or_equal ? 2 : 1;
          } else {
            if (c == '=') {
              op = kFormatEqual;
            } else if (c == '-') {
              number.negative = !number.negative;
            } else if (c >= '0' && c <= '9') {
              AddDigit(&number, c - '0');
            } else if (c == '.') {
              number.in_fraction = true;
            } else if (c == ']') {
              walk = Walk::kAfter;
            }
            ++pos;
          }
          break;
      }
    }
    if (!section_ends) continue;
    table.entries[table.count++] = StoredSection(op, number);
    if (pos >= length || table.count == kMaxFormatSections) break;
    walk = Walk::kPlain;
    op = kFormatNoCondition;
    number = ConditionNumber{};
  }
  CompleteOperators(&table);
  return table;
}

}  // namespace

uint32_t FormatSectionFlag(uint16_t op) {
  switch (op) {
    case kFormatLess:
      return 0x00020000;
    case kFormatGreater:
      return 0x00010000;
    case kFormatEqual:
      return 0x00040000;
    case kFormatLessEqual:
      return 0x00060000;
    case kFormatGreaterEqual:
      return 0x00050000;
    case kFormatNotEqual:
      return 0x00080000;
    case kFormatOtherwise:
      return 0x00200000;
    default:
      return 0;
  }
}

FormatSectionTable ReadFormatSections(std::span<const uint8_t> text) { return ReadSections(text); }
FormatSectionTable ReadFormatSections(std::span<const uint16_t> text) { return ReadSections(text); }

}  // namespace xl
