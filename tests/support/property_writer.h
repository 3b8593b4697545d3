// A writer of property-set streams for test fixtures, and a compact trace of
// what the filter sends for them.
//
// A stream is its sections in order; a section its FMTID and its properties
// in list order, each an id and the bytes of its value (the type word
// included; the dictionary has none). Sections are laid out one after the
// other behind the section table, each value behind the property list, and
// each section's size is what it takes unless a case gives another.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/recording_host.h"
#include "tests/support/biff_writer_bytes.h"

namespace fixture {

using Fmtid = std::array<uint8_t, 16>;

// clang-format off
inline constexpr Fmtid kSummaryFmtid{
  0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10, 0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
inline constexpr Fmtid kDocSummaryFmtid{
  0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10, 0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};
inline constexpr Fmtid kUserFmtid{
  0x05, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10, 0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};
// clang-format on

struct PropValue {
  uint32_t id;
  Bytes value;
};

struct PropSection {
  Fmtid fmtid;
  std::vector<PropValue> properties;
  std::optional<uint32_t> size = std::nullopt;   // the declared size; default: what it takes
  std::optional<uint32_t> count = std::nullopt;  // the declared property count; default: the list's
};

struct PropStreamLayout {
  std::vector<PropSection> sections;
  uint32_t first_word = 0x0000FFFE;
  std::optional<uint32_t> section_count = std::nullopt;  // default: the list's
};

Bytes WritePropertyStream(const PropStreamLayout& layout);

// Values, with their type word.
Bytes VtLpstr(const Bytes& bytes);  // count = the bytes given (add the 0 yourself)
Bytes VtLpwstr(const std::u16string& units, uint32_t count);
Bytes VtI4(uint32_t value);
Bytes VtBool(uint32_t value);
Bytes VtR8(double value);
Bytes VtFiletime(uint32_t low, uint32_t high);
Bytes VtCodePage(uint16_t code_page);  // VT_I2

// A dictionary of 8-bit names (length in bytes, the 0 added), or, `wide`, of
// 16-bit names (length in characters, padded to 4 bytes).
struct DictName {
  uint32_t id;
  std::u16string name;
};
Bytes Dictionary(const std::vector<DictName>& names, bool wide = false);

// The calls in compact form: "SoOpenTag(A0010004,6,&6)" (the tag behind the
// descriptor), "chars(61 62)", "SoCellValue(5,0,1.5)", "SoCellValue(E,0,FFFFFFFF)";
// a number-format definition folds into "format(-15)". Numbers in hex.
std::vector<std::string> PropertyTrace(const std::vector<host::RecordedCall>& calls);

}  // namespace fixture
