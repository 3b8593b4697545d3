// The value of one document property, sent inside its property tag
// (property_sets.h).
//
// Values, after their u32 type word (all little-endian):
//   type  name         value
//   3     VT_I4        u32; sent as a u32 cell value (type 14), -1 as 0xFFFFFFFF
//   5     VT_R8        8-byte IEEE double; sent in host order (type 5)
//   11    VT_BOOL      u32, 0 = false; SoValueCode(0x1012D true / 0x1012E false)
//   30    VT_LPSTR     u32 byte count (the terminating 0 included), the bytes
//   31    VT_LPWSTR    u32 character count, little-endian 16-bit units
//   64    VT_FILETIME  u32 low, u32 high: 100-ns intervals since 1601-01-01;
//                      sent as a day count (type 5) over the date base 2305814
// Every other type sends nothing: the caller's tag opens and closes empty.
//
// The property filter has no FORMAT records, so a number or a date names
// formats defined right before it, under negative identifiers:
//   -15  VT_I4        13 optional digits
//   -14  VT_R8        two conditions: above 99999999999999 format -13, else -12
//   -13  large VT_R8  one digit, point, 13 digits, exponent of two digits
//   -12  other VT_R8  13 digits, point, 13 digits
//   -16  VT_FILETIME  month / day / four-digit year, 24-hour clock
// Every value that needs a format sends its definition again.
//
// 8-bit strings (VT_LPSTR, dictionary names) are read in the form of the
// section's code page (`PropText`): single bytes, with the lead bytes of the
// four double-byte sets pairing with their trail bytes; UTF-8; or, in a
// section of code page 1200, 16-bit units (the count still in bytes).
#pragma once

#include <cstdint>

#include "filter/props/property_stream.h"

struct XlProc;

namespace xl {

// How the 8-bit strings of a section are stored.
enum class PropText : uint8_t {
  kBytes,  // single bytes or double-byte pairs of the character set
  kUtf8,   // code page 65001
  kUtf16,  // code page 1200: 16-bit units
};

inline constexpr uint32_t kVtI4 = 3;
inline constexpr uint32_t kVtR8 = 5;
inline constexpr uint32_t kVtBool = 11;
inline constexpr uint32_t kVtLpstr = 30;
inline constexpr uint32_t kVtLpwstr = 31;
inline constexpr uint32_t kVtFiletime = 64;

// Sends the value of `type` that starts at the stream's position; true
// when it sent a SoSetCharset (a string's).
bool SUMHandlePropertyValue(PropStream* stream, uint32_t type, const uint32_t* charset,
                            PropText form, XlProc* proc);

// Sends the characters of an 8-bit string of `count` bytes (0 and
// 0xFFFFFFFF: nothing); a 0 ends it early. The count is bounded by the bytes
// left in the stream.
void SUMOutputLPSTR(PropStream* stream, uint32_t count, uint32_t charset, PropText form,
                    XlProc* proc);

// Sends at most `count` 16-bit units; a 0 unit ends the string.
void SUMOutputLPWSTR(PropStream* stream, uint32_t count, XlProc* proc);

// 1 when the low 16 bits of `byte` are a lead byte of `charset`, else 0.
uint16_t SUMLeadByte(uint32_t charset, uint32_t byte);

}  // namespace xl
