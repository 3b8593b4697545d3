// The document properties in the view (view_properties.h).
#include "host/view_properties.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/common/so_codes.h"
#include "host/trace_text.h"
#include "host/trace_view.h"

namespace host {

namespace {

// Collects the calls between a property's opening and closing tag into one record and prints such
// records as JSON or as a line of text. StepProperty gets one call at a time and keeps its state
// in the caller's walk, so a property grows over many calls and joins the list only when its own
// tag closes. The printers find the name by the tag in a fixed table and use the type to choose
// which member holds the value. User-defined tags are numbered from this constant, so tag 64 is
// index 2.
constexpr uint32_t kFirstUserTag = 62;

struct MappedTag {
  uint32_t tag;
  const char* stream;
  const char* name;
};

constexpr MappedTag kMappedTags[] = {
    {1, "summary", "comments"},         {2, "summary", "keywords"},   {3, "summary", "last_author"},
    {4, "summary", "author"},           {5, "summary", "subject"},    {6, "summary", "title"},
    {48, "summary", "revision_number"}, {16, "document", "category"}, {60, "document", "manager"},
    {61, "document", "company"},
};

const MappedTag* Mapped(uint32_t tag) {
  for (const MappedTag& mapped : kMappedTags) {
    if (mapped.tag == tag) return &mapped;
  }
  return nullptr;
}

std::string TypeName(uint32_t type) {
  switch (type) {
    case 0:
      return "string";
    case 3:
      return "i4";
    case 5:
      return "r8";
    case 11:
      return "bool";
    case 64:
      return "filetime";
    default:
      return std::to_string(type);
  }
}

// Copies the bytes, since a cast would convert the number: 1.0 becomes 0x3FF0000000000000, not 1.
uint64_t BitsOf(double number) {
  uint64_t bits = 0;
  std::memcpy(&bits, &number, sizeof bits);
  return bits;
}

// The type selects the member to print, so a value of a type not listed here prints as null even
// when `has_value` is set.
std::string ValueJson(const ViewProperty& p) {
  if (!p.has_value) return "null";
  switch (p.type) {
    case 0:
      return ViewJsonQuote(p.text);
    case 3:
      return std::to_string(p.word);
    case 11:
      return p.flag ? "true" : "false";
    case 5:
    case 64:
      return ViewJsonNumber(p.number);
    default:
      return "null";
  }
}

}  // namespace

const char* PropertyStream(uint32_t tag) {
  if (const MappedTag* mapped = Mapped(tag)) return mapped->stream;
  return tag >= kFirstUserTag ? "user" : "unknown";
}

const char* PropertyName(uint32_t tag) {
  const MappedTag* mapped = Mapped(tag);
  return mapped != nullptr ? mapped->name : nullptr;
}

bool StepProperty(const RecordedCall& call, uint32_t charset, ViewPropertyWalk* walk,
                  std::vector<ViewProperty>* properties, std::vector<uint32_t>* doc_charsets) {
  const auto& w = call.words;
  // Tested before the walk's state, so a document character set is noted inside a property too and
  // leaves the walk untouched.
  if (call.id == kSoSetDocCharset) {
    doc_charsets->push_back(w[0]);
    return true;
  }
  if (!walk->in_property) {
    if (call.id != kSoOpenTag || w[0] != kPropertyTagClass) return false;
    walk->in_property = true;
    walk->in_name = walk->in_format = false;
    walk->property = ViewProperty{};
    uint32_t tag = w[1] & 0xFFFF;
    // A four-byte payload replaces the tag from the word's low half; the type always comes from
    // the high half. A word of 0x00030030 without a payload means type 3 (i4), tag 48
    // (revision_number).
    if (call.value.size() == sizeof tag) std::memcpy(&tag, call.value.data(), sizeof tag);
    walk->property.tag = tag;
    walk->property.type = w[1] >> 16;
    return true;
  }
  ViewProperty& p = walk->property;
  // Swallows everything up to the format's close; otherwise characters sent inside it would be
  // added to the property's text.
  if (walk->in_format) {
    if (call.id == kSoCloseTag && w[0] == kNumberFormatTagClass) walk->in_format = false;
    return true;
  }
  switch (call.id) {
    case kSoOpenTag:
      if (w[0] == kNumberFormatTagClass) walk->in_format = true;
      if (w[0] == kPropertyNameTagClass) walk->in_name = true;
      break;
    case kSoCloseTag:
      if (w[0] == kPropertyNameTagClass) walk->in_name = false;
      if (w[0] == kPropertyTagClass) {
        walk->in_property = false;
        // The record is moved out, so `walk->property` must not be read again until the next
        // opening tag resets it.
        properties->push_back(std::move(p));
      }
      break;
    case kSoEmitChar:
      if (walk->in_name) {
        p.name += CharsToUtf8(charset, call.units);
      } else {
        p.text += CharsToUtf8(charset, call.units);
        p.has_value = true;
      }
      break;
    case kSoValueCode:
      p.has_value = true;
      p.flag = w[0] == kValueCodePropertyTrue;
      break;
    case kSoCellValue:
      // Eight bytes count as a double only with the matching value code, while any four-byte
      // payload is taken as the integer.
      if (w[0] == kValueHostDouble && call.value.size() == 8) {
        std::memcpy(&p.number, call.value.data(), sizeof p.number);
        p.has_value = true;
      } else if (call.value.size() == 4) {
        std::memcpy(&p.word, call.value.data(), sizeof p.word);
        p.has_value = true;
      }
      break;
    default:
      break;
  }
  return true;
}

std::string ViewPropertyJson(const ViewProperty& p) {
  std::string out =
      "{\"stream\":\"" + std::string(PropertyStream(p.tag)) + "\",\"tag\":" + std::to_string(p.tag);
  if (const char* name = PropertyName(p.tag)) {
    out += ",\"property\":\"" + std::string(name) + "\"";
  } else if (p.tag >= kFirstUserTag) {
    out += ",\"index\":" + std::to_string(p.tag - kFirstUserTag) +
           ",\"name\":" + ViewJsonQuote(p.name);
  }
  out += ",\"type\":" + ViewJsonQuote(TypeName(p.type)) + ",\"value\":" + ValueJson(p);
  // The decimal form may be rounded, so the exact bits go along with it.
  if (p.type == 5 && p.has_value) {
    char bits[24];
    std::snprintf(bits, sizeof bits, "%016" PRIX64, BitsOf(p.number));
    out += ",\"bits\":\"" + std::string(bits) + "\"";
  }
  return out + "}";
}

std::string ViewPropertyText(const ViewProperty& p) {
  std::string out = "  property " + std::string(PropertyStream(p.tag)) + " ";
  if (const char* name = PropertyName(p.tag)) {
    out += name;
  } else {
    out += std::to_string(p.tag - kFirstUserTag) + " " + ViewJsonQuote(p.name);
  }
  return out + " " + TypeName(p.type) + " " + ValueJson(p) + "\n";
}

}  // namespace host
