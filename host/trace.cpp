// Text of the call trace: routine and argument names from the routine index,
// and the escaping of numbers and copied text.
#include "host/trace.h"

#include <array>
#include <cstdio>

#include "core/common/so_routines.h"

namespace host {
namespace {

struct RoutineNames {
  uint16_t id;
  std::string_view name;
  std::string_view args;  // "(a, b, c)" as the routine index spells the argument names
};

// Turns one routine of the index into its names; #args keeps the parentheses because the whole
// argument list is a single macro argument.
#define TRACE_NAMES(id, name, result, params, args) RoutineNames{id, #name, #args},
constexpr RoutineNames kNames[] = {SO_ROUTINE_LIST(TRACE_NAMES)};
#undef TRACE_NAMES

static_assert(std::size(kNames) == 56, "the routine index lists 56 routine ids");

// kNameAt[id] is the entry of kNames for routine id `id`, or -1.
constexpr std::array<int8_t, kSoRoutineCount + 1> kNameAt = [] {
  std::array<int8_t, kSoRoutineCount + 1> at{};
  at.fill(-1);
  // The narrowing to int8_t holds because 56 entries stay far below its limit of 127.
  for (std::size_t i = 0; i < std::size(kNames); ++i) at[kNames[i].id] = static_cast<int8_t>(i);
  return at;
}();

// Null for an id above the table as well as for a gap inside it.
const RoutineNames* NamesOf(uint16_t id) {
  if (id > kSoRoutineCount || kNameAt[id] < 0) return nullptr;
  return &kNames[static_cast<std::size_t>(kNameAt[id])];
}

// The argument names of each routine id, split once at compile time: the
// recorder asks for them at every argument of every call.
constexpr std::size_t kMaxArgNames = 8;
using ArgNames = std::array<std::string_view, kMaxArgNames>;

// "(row, column)" gives "row", "column" and six empty names; "()" gives eight empty ones. The
// views point into the string literals of kNames. Names beyond the eighth are dropped.
constexpr ArgNames SplitArgNames(std::string_view args) {
  ArgNames names{};
  std::string_view rest = args.substr(1, args.size() - 2);  // drop the parentheses
  for (std::size_t i = 0; !rest.empty() && i < kMaxArgNames; ++i) {
    const std::size_t comma = rest.find(',');
    std::string_view name = rest.substr(0, comma);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    names[i] = name;
    // The last name has no comma behind it. Without this break npos + 1 would wrap to 0, nothing
    // would be removed, and the same name would fill the remaining slots.
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return names;
}

constexpr std::array<ArgNames, kSoRoutineCount + 1> kArgNames = [] {
  std::array<ArgNames, kSoRoutineCount + 1> table{};
  for (const RoutineNames& names : kNames) table[names.id] = SplitArgNames(names.args);
  return table;
}();

// The longest text the callers produce is \U{FFFFFFFF}, 12 characters and the terminator, so 16
// bytes suffice.
void AppendHex(std::string* line, const char* format, uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  line->append(text);
}

// The quote and the backslash count as unprintable and are escaped, so they cannot be mistaken for
// the end of the text or the start of an escape.
bool Printable(uint32_t code) { return code >= 0x20 && code < 0x7F && code != '"' && code != '\\'; }

}  // namespace

std::string_view TraceRoutineName(uint16_t id) {
  const RoutineNames* names = NamesOf(id);
  return names != nullptr ? names->name : std::string_view("So#unknown");
}

// An id without an entry in the index has empty names in every slot.
std::string_view TraceArgName(uint16_t id, std::size_t index) {
  if (id > kSoRoutineCount || index >= kMaxArgNames) return {};
  return kArgNames[id][index];
}

std::size_t TraceRoutineCount() { return std::size(kNames); }

uint16_t TraceRoutineIdAt(std::size_t index) {
  return index < std::size(kNames) ? kNames[index].id : 0;
}

// 65535 is written as 65535, and 65536 as 0x00010000.
void TraceAppendWord(std::string* line, uint32_t value) {
  if (value < 0x10000)
    line->append(std::to_string(value));
  else
    AppendHex(line, "0x%08X", value);
}

void TraceAppendText8(std::string* line, std::span<const uint8_t> bytes) {
  line->push_back('"');
  for (uint8_t byte : bytes) {
    if (Printable(byte))
      line->push_back(static_cast<char>(byte));
    else
      AppendHex(line, "\\x%02X", byte);
  }
  line->push_back('"');
}

void TraceAppendText16(std::string* line, std::span<const uint16_t> units) {
  line->push_back('"');
  for (uint16_t unit : units) {
    if (Printable(unit))
      line->push_back(static_cast<char>(unit));
    else
      AppendHex(line, "\\u%04X", unit);
  }
  line->push_back('"');
}

void TraceAppendChars(std::string* line, std::span<const uint32_t> characters) {
  line->push_back('"');
  for (uint32_t code : characters) {
    if (Printable(code))
      line->push_back(static_cast<char>(code));
    else if (code <= 0xFF)
      AppendHex(line, "\\x%02X", code);
    else if (code <= 0xFFFF)
      AppendHex(line, "\\u%04X", code);
    else
      AppendHex(line, "\\U{%X}", code);
  }
  line->push_back('"');
}

}  // namespace host
