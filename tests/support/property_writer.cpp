// Property-stream fixtures (property_writer.h).
#include "tests/support/property_writer.h"

#include <cstdio>
#include <cstring>

#include "core/common/so_codes.h"
#include "core/common/so_routines.h"

namespace fixture {

namespace {

// The offsets in the section table count on these sizes: 28 is the first word (4), the 20 filler
// bytes and the section count (4); 20 is a 16-byte FMTID and its 4-byte offset. Change them
// together with what WritePropertyStream emits.
constexpr uint32_t kHeaderSize = 28;
constexpr uint32_t kSectionEntrySize = 20;

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", value);
  return text;
}

// The routine list expands to one case per routine, so a routine added there gets its name here
// without an edit; an id outside the list gives "?".
const char* NameOf(uint16_t id) {
  switch (id) {
#define PROP_NAME_CASE(id, name, result, params, args) \
  case id:                                             \
    return #name;
    SO_ROUTINE_LIST(PROP_NAME_CASE)
#undef PROP_NAME_CASE
    default:
      return "?";
  }
}

std::string Describe(const host::RecordedCall& call) {
  if (call.id == kSoEmitChar) {
    std::string text = "chars(";
    for (std::size_t i = 0; i < call.units.size(); ++i) {
      if (i != 0) text += ' ';
      text += Hex(call.units[i]);
    }
    return text + ")";
  }
  std::string text = NameOf(call.id);
  text += '(';
  for (uint8_t i = 0; i < call.word_count; ++i) {
    if (i != 0) text += ',';
    // The tag is printed from the four recorded bytes instead of the word itself; without them the
    // word is printed like any other.
    const bool tag_address = call.id == kSoOpenTag && i == 2 && call.value.size() == 4;
    const bool value_block = call.id == kSoCellValue && i == 2;
    if (tag_address) {
      uint32_t tag = 0;
      std::memcpy(&tag, call.value.data(), 4);
      text += "&" + Hex(tag);
    } else if (value_block && call.words[0] == kValueHostDouble && call.value.size() == 8) {
      double value = 0;
      std::memcpy(&value, call.value.data(), 8);
      char number[40];
      // Seventeen significant digits tell any two different doubles apart, while 1.5 still prints
      // as "1.5".
      std::snprintf(number, sizeof number, "%.17g", value);
      text += number;
    } else if (value_block && call.value.size() == 4) {
      uint32_t value = 0;
      std::memcpy(&value, call.value.data(), 4);
      text += Hex(value);
    } else {
      text += Hex(call.words[i]);
    }
  }
  return text + ")";
}

}  // namespace

Bytes WritePropertyStream(const PropStreamLayout& layout) {
  std::vector<Bytes> sections;
  for (const PropSection& section : layout.sections) {
    // 8 bytes for the section's size and count, then 8 per property for its id and offset. Value
    // offsets count from the section's start: with two properties the list takes 24, so a first
    // value of 6 bytes sits at 24, is padded to 8, and the second lands at 32.
    const uint32_t list_size = 8 + 8 * static_cast<uint32_t>(section.properties.size());
    Bytes list;
    Bytes values;
    for (const PropValue& property : section.properties) {
      Append(list, U32(property.id));
      Append(list, U32(list_size + static_cast<uint32_t>(values.size())));
      Append(values, property.value);
      while (values.size() % 4 != 0) values.push_back(0);
    }
    const uint32_t size = list_size + static_cast<uint32_t>(values.size());
    const uint32_t count = static_cast<uint32_t>(section.properties.size());
    // A size or count given by the case replaces only the declared number; the bytes and offsets
    // still follow the real contents.
    sections.push_back(
        Cat({U32(section.size.value_or(size)), U32(section.count.value_or(count)), list, values}));
  }
  Bytes out = Cat({U32(layout.first_word), Fill(20),
                   U32(layout.section_count.value_or(static_cast<uint32_t>(sections.size())))});
  // The first section follows the whole table: with two sections, 28 + 2 * 20 = 68. Later offsets
  // advance by the real section lengths, not the declared ones.
  uint32_t offset = kHeaderSize + kSectionEntrySize * static_cast<uint32_t>(sections.size());
  for (std::size_t i = 0; i < sections.size(); ++i) {
    Append(out, layout.sections[i].fmtid);
    Append(out, U32(offset));
    offset += static_cast<uint32_t>(sections[i].size());
  }
  for (const Bytes& section : sections) Append(out, section);
  return out;
}

Bytes VtLpstr(const Bytes& bytes) {
  return Cat({U32(30), U32(static_cast<uint32_t>(bytes.size())), bytes});
}

// The count is written as given and never checked against the units, so the two may disagree.
Bytes VtLpwstr(const std::u16string& units, uint32_t count) {
  Bytes out = Cat({U32(31), U32(count)});
  for (const char16_t unit : units) Append(out, U16(unit));
  return out;
}

Bytes VtI4(uint32_t value) { return Cat({U32(3), U32(value)}); }
Bytes VtBool(uint32_t value) { return Cat({U32(11), U32(value)}); }
Bytes VtR8(double value) { return Cat({U32(5), F64(value)}); }
Bytes VtFiletime(uint32_t low, uint32_t high) { return Cat({U32(64), U32(low), U32(high)}); }
Bytes VtCodePage(uint16_t code_page) { return Cat({U32(2), U16(code_page), U16(0)}); }

Bytes Dictionary(const std::vector<DictName>& names, bool wide) {
  Bytes out = U32(static_cast<uint32_t>(names.size()));
  for (const DictName& entry : names) {
    // The length includes the terminator: "Data" gives 5 in both forms. Wide, its 10 bytes are
    // padded to 12 but the length stays 5; narrow names get no padding, so the next entry may
    // start unaligned.
    const uint32_t length = static_cast<uint32_t>(entry.name.size()) + 1;
    Append(out, U32(entry.id));
    Append(out, U32(length));
    if (!wide) {
      Append(out, Chars8(entry.name));
      out.push_back(0);
      continue;
    }
    Bytes name = Chars16(entry.name);
    Append(name, U16(0));
    while (name.size() % 4 != 0) name.push_back(0);
    Append(out, name);
  }
  return out;
}

std::vector<std::string> PropertyTrace(const std::vector<host::RecordedCall>& calls) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const host::RecordedCall& call = calls[i];
    if (call.id == kSoOpenTag && call.words[0] == kNumberFormatTagClass) {
      const uint32_t id = call.words[1];
      // Stops on the closing tag, which the outer loop then steps over; with no closing tag, the
      // rest of the calls are swallowed.
      while (i + 1 < calls.size() &&
             !(calls[i].id == kSoCloseTag && calls[i].words[0] == kNumberFormatTagClass)) {
        ++i;
      }
      // The id is shown signed and in decimal: FFFFFFF1 becomes -15.
      out.push_back("format(" + std::to_string(static_cast<int32_t>(id)) + ")");
      continue;
    }
    out.push_back(Describe(call));
  }
  return out;
}

}  // namespace fixture
