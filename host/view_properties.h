// The document properties in the view: what the calls inside each property
// tag said, and the document character sets.
//
//   SoOpenTag(0xA0010004, word, &tag) ... SoCloseTag(0xA0010004, word)
//       one property. The tag names it: 1 comments, 2 keywords, 3 last
//       author, 4 author, 5 subject, 6 title, 48 revision number (the
//       summary stream); 16 category, 60 manager, 61 company (the document
//       summary stream); 62 + n the user-defined property at index n of its
//       section. The word's high 16 bits are the value's type (0: a string).
//       Inside: SoOpenTag(0x201C0000, ...) ... SoCloseTag(0x201C0000, -1) a
//       user-defined property's name; SoEmitChar the string's characters in
//       the set the last SoSetCharset named; SoValueCode(0x1012D / 0x1012E)
//       true or false; SoCellValue(14, 0, &u32) a VT_I4, SoCellValue(5, 0,
//       &double) a VT_R8 or a FILETIME's days since 1601-01-01; the number
//       formats the value names (class 0xA0100000) are passed over.
//   SoSetDocCharset(charset, 0, 0)
//       the document's character set, from a section's code page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/recording_host.h"

namespace host {

struct ViewProperty {
  uint32_t tag = 0;
  uint32_t type = 0;  // the tag word's high 16 bits: 0 a string, 3, 5, 11, 64, or another
  std::string name;   // a user-defined property's, UTF-8
  bool has_value = false;
  std::string text;   // a string's characters, UTF-8
  uint32_t word = 0;  // a VT_I4
  double number = 0;  // a VT_R8 or a FILETIME's days
  bool flag = false;  // a VT_BOOL
};

struct ViewPropertyWalk {
  bool in_property = false;
  bool in_name = false;
  bool in_format = false;
  ViewProperty property;
};

// Takes `call` when it belongs to the properties (a property's tag and
// everything inside it, a SoSetDocCharset): true then, and the call changes
// nothing else of the view. `charset` is the view's set in force, a
// SoSetCharset (inside a tag or not) already taken into it.
bool StepProperty(const RecordedCall& call, uint32_t charset, ViewPropertyWalk* walk,
                  std::vector<ViewProperty>* properties, std::vector<uint32_t>* doc_charsets);

// The stream a tag belongs to ("summary", "document", "user"), and a mapped
// tag's property name (null for a user-defined or unknown one).
const char* PropertyStream(uint32_t tag);
const char* PropertyName(uint32_t tag);

// One property as JSON: {"stream","tag","property" (or "index","name"),
// "type","value"}: type "string", "i4", "r8", "bool", "filetime" or the
// type's number; value the text, the u32, the double, true/false, the
// days; null when none came. An r8 also has "bits", its 64 bits in hex.
std::string ViewPropertyJson(const ViewProperty& property);
// One line of the readable view.
std::string ViewPropertyText(const ViewProperty& property);

}  // namespace host
