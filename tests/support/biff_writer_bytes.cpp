// Little-endian byte builders for test fixtures (see biff_writer_bytes.h).
#include "tests/support/biff_writer_bytes.h"

#include <bit>
#include <cassert>

namespace fixture {

// The braces matter: Bytes(value) would make `value` zero bytes instead of one byte.
Bytes U8(uint8_t value) { return Bytes{value}; }

// The narrowing casts keep the low 8 bits: 0x1234 becomes 34 12.
Bytes U16(uint16_t value) {
  return Bytes{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
}

Bytes U32(uint32_t value) {
  Bytes out;
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
  return out;
}

Bytes F64(double value) {
  // bit_cast keeps the bit pattern; the shifts put it in file order whatever
  // the host's byte order.
  static_assert(sizeof(double) == sizeof(uint64_t));
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  Bytes out;
  for (int shift = 0; shift < 64; shift += 8) out.push_back(static_cast<uint8_t>(bits >> shift));
  return out;
}

// Where char is signed, a negative char converts modulo 256, so byte 0xE9 stays 0xE9.
Bytes Chars8(std::string_view bytes) { return Bytes(bytes.begin(), bytes.end()); }

Bytes Chars8(std::u16string_view text) {
  Bytes out;
  for (char16_t unit : text) {
    assert(unit < 0x100);
    out.push_back(static_cast<uint8_t>(unit));
  }
  return out;
}

Bytes Chars16(std::u16string_view text) {
  Bytes out;
  for (char16_t unit : text) Append(out, U16(unit));
  return out;
}

Bytes Fill(size_t n, uint8_t fill) { return Bytes(n, fill); }

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) Append(out, part);
  return out;
}

// `part` must not view `out` itself, since the insert may move the storage it is reading from.
void Append(Bytes& out, std::span<const uint8_t> part) {
  out.insert(out.end(), part.begin(), part.end());
}

// Empty text counts as fitting, so an empty BIFF8 string gets option byte 0 unless `wide` is set.
bool FitsIn8Bits(std::u16string_view text) {
  for (char16_t unit : text) {
    if (unit >= 0x100) return false;
  }
  return true;
}

// One unit gives one byte here, so the length is both the character count and the byte count.
Bytes Str8(std::u16string_view text) {
  assert(text.size() <= 0xFF);
  return Cat({U8(static_cast<uint8_t>(text.size())), Chars8(text)});
}

Bytes Str8Long(std::u16string_view text) {
  assert(text.size() <= 0xFFFF);
  return Cat({U16(static_cast<uint16_t>(text.size())), Chars8(text)});
}

namespace {

// Option byte and characters of a BIFF8 unicode string.
Bytes UniBody(std::u16string_view text, bool wide) {
  // `wide` can only force 16-bit storage; passing false doesn't force 8-bit. "ab" becomes 00 61
  // 62, or 01 61 00 62 00 when wide.
  if (wide || !FitsIn8Bits(text)) return Cat({U8(0x01), Chars16(text)});
  return Cat({U8(0x00), Chars8(text)});
}

}  // namespace

// The count is in UTF-16 units, not bytes: wide "ab" says 2 though 4 character bytes follow, and a
// surrogate pair counts as 2.
Bytes UniStr(std::u16string_view text, bool wide) {
  assert(text.size() <= 0xFFFF);
  return Cat({U16(static_cast<uint16_t>(text.size())), UniBody(text, wide)});
}

Bytes UniStrShort(std::u16string_view text, bool wide) {
  assert(text.size() <= 0xFF);
  return Cat({U8(static_cast<uint8_t>(text.size())), UniBody(text, wide)});
}

}  // namespace fixture
