// Text of the call trace that the recording host writes.
//
// One line per output-routine call: the routine's name, then its arguments as
// name=value pairs in the order of the routine index. Numbers below 0x10000
// are written in decimal, larger ones as 0x%08X (tagged identifiers, colour
// words and character sets read best in hex). Copied text is written between
// quotes with printable ASCII as it stands and everything else escaped
// (\xHH for 8-bit bytes, \uHHHH for 16-bit units, \U{H...} for wider codes),
// so a trace is exact and does not depend on any code-page conversion.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace host {

// The routine's name ("SoCheckpoint"), or "So#<id>" for an id the filter never calls.
std::string_view TraceRoutineName(uint16_t id);

// The name of argument `index` of routine `id` as the routine index spells it;
// empty past the last argument.
std::string_view TraceArgName(uint16_t id, std::size_t index);

// Number of routine ids the filter calls (the entries of SO_ROUTINE_LIST).
std::size_t TraceRoutineCount();

// The routine id of entry `index` of SO_ROUTINE_LIST (0 past the end).
uint16_t TraceRoutineIdAt(std::size_t index);

void TraceAppendWord(std::string* line, uint32_t value);
void TraceAppendText8(std::string* line, std::span<const uint8_t> bytes);
void TraceAppendText16(std::string* line, std::span<const uint16_t> units);
void TraceAppendChars(std::string* line, std::span<const uint32_t> characters);

}  // namespace host
