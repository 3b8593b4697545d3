// Little-endian byte builders for test fixtures.
//
// Every builder returns the bytes of one field, so a test assembles a record
// payload, damaged or not, as a list: Cat({U16(3), U8(0), Chars8("abc")}).
// Text is given as UTF-16 (u"..."); the 8-bit forms keep the low byte of each
// unit and are meant for Latin-1 text. Nothing here knows record layouts
// beyond the string forms BIFF uses.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace fixture {

using Bytes = std::vector<uint8_t>;

Bytes U8(uint8_t value);
Bytes U16(uint16_t value);
Bytes U32(uint32_t value);
Bytes F64(double value);  // IEEE 754 double, low byte first
// The bytes verbatim (no length, no terminator).
Bytes Chars8(std::string_view bytes);
// The low byte of each unit (no length); asserts every unit is below 0x100.
Bytes Chars8(std::u16string_view text);
// Each unit as two bytes, low byte first (no length).
Bytes Chars16(std::u16string_view text);
// `n` bytes of `fill`.
Bytes Fill(size_t n, uint8_t fill = 0);

// The parts one after another.
Bytes Cat(std::initializer_list<Bytes> parts);
// Appends `part` to `out`.
void Append(Bytes& out, std::span<const uint8_t> part);

// True when every unit fits one byte, so BIFF8 may store the text compressed.
bool FitsIn8Bits(std::u16string_view text);

// BIFF2 to BIFF5 byte string: u8 length, 8-bit characters.
Bytes Str8(std::u16string_view text);
// BIFF3 to BIFF5 long byte string: u16 length, 8-bit characters.
Bytes Str8Long(std::u16string_view text);
// BIFF8 unicode string with a u16 character count: count, option byte
// (bit 0 set = 16-bit characters), characters. Compressed when the text fits
// 8 bits unless `wide` is set.
Bytes UniStr(std::u16string_view text, bool wide = false);
// The same with a u8 character count (sheet names, font names).
Bytes UniStrShort(std::u16string_view text, bool wide = false);

}  // namespace fixture
