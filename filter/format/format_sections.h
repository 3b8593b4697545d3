// The sections of a number-format text and their conditions: the first of
// the parser's two passes.
//
// A format text has one or more sections separated by ";"; a section may
// carry a condition, a "[" followed by a comparison and a number, such as
// [>=100] or [<-5]. The pass walks the text once, reading only what
// separates sections (";", a backslash that escapes the next character) and
// the first condition of each section, and then completes the operators by
// the number of sections, as the host chooses a section by its operator:
//   1 section:   no condition means a plain format with no table at all
//   2 sections:  >= and <, plus a third entry "every other value"
//   3 sections:  >, < and every other value
//   4 or more:   >, <, = and every other value for the rest
// Each section's definition is then known to the host by the format's
// identifier plus the section's flag.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace xl {

// FormatConditionOp: the operator of a section's condition.
enum FormatConditionOp : uint16_t {
  kFormatLess = 1,
  kFormatGreater = 2,
  kFormatEqual = 3,
  kFormatLessEqual = 4,
  kFormatGreaterEqual = 5,
  kFormatNotEqual = 6,
  kFormatNoCondition = 7,  // replaced when the operators are completed
  kFormatOtherwise = 8,    // the section that takes what the others leave
};

// The table holds 16 sections; a text with more is read as if its 16th
// section were its last one.
inline constexpr uint32_t kMaxFormatSections = 16;

struct FormatSection {
  uint16_t op = kFormatNoCondition;
  uint16_t fractional = 0;  // 1: the number has a fractional part, in `real`
  uint32_t value = 0;       // the number as a 32-bit integer, sign applied
  double real = 0;          // the number with its fractional part, sign applied
  uint32_t flag = 0;        // FormatSectionFlag(op)
};

struct FormatSectionTable {
  std::array<FormatSection, kMaxFormatSections> entries{};
  uint32_t count = 0;  // 0: a plain format without conditions
};

// The identifier offset of a section with operator `op`.
uint32_t FormatSectionFlag(uint16_t op);

// The first pass over 8-bit or 16-bit characters.
FormatSectionTable ReadFormatSections(std::span<const uint8_t> text);
FormatSectionTable ReadFormatSections(std::span<const uint16_t> text);

}  // namespace xl
