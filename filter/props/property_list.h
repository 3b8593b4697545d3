// The property list of one section, and what its readers share: its header and one `PropEntry` per
// property, in list order, in one heap block.
//
// Section at `start`: u32 size, u32 count, then count pairs {u32 id, u32
// offset of the value from `start`}. The count is taken only as far as the
// stream can hold its pairs; the pairs past that would read as zeros.
#pragma once

#include <cstdint>

#include "filter/props/property_stream.h"
#include "filter/props/property_values.h"

struct XlProc;

namespace xl {

// Property id 1 of every section holds its code page.
inline constexpr uint32_t kPropCodePageId = 1;

struct PropEntry {
  uint32_t id;
  uint32_t name_offset;   // stream offset of the dictionary name's length field; 0 = no name
  uint32_t value_offset;  // stream offset of the value; past the end when it lies beyond
};

struct PropList {
  uint32_t size;  // the section's declared size
  uint32_t count;
  PropEntry* entries;  // null when count is 0 or the block could not be had
};

// Reads the header at `start` (the stream is left just after it): size and
// the bounded count.
PropList ReadSectionHeader(PropStream* stream, uint32_t start, XlProc* proc);

// Allocates the entries (all 0) and reads the pairs; false when the block
// cannot be had.
[[nodiscard]] bool ReadPropertyList(PropStream* stream, uint32_t start, PropList* list,
                                    XlProc* proc);

void FreePropertyList(PropList* list);

// What the walk of one file's streams carries from section to section.
struct PropWalk {
  PropStream* stream;
  uint32_t* charset;  // PropertyCharset
  PropText form;      // how the 8-bit strings of the current code page are stored
  bool charset_sent;  // a SoSetCharset went out: the host's set in force changed
};

// The character set and string form of a section of `code_page`.
struct PropCodePage {
  uint32_t charset;
  PropText form;
};
PropCodePage PropCodePageOf(uint16_t code_page);

// The code page held by the code-page property whose value is at
// `value_offset` (a u16 after the type word).
uint16_t ReadCodePageValue(PropStream* stream, uint32_t value_offset, XlProc* proc);

// The tag word a property's tag goes out with: the tag for a string
// (VT_LPSTR, VT_LPWSTR), else (type << 16) + tag.
uint32_t PropertyTagWord(uint32_t type, uint32_t tag);

}  // namespace xl
