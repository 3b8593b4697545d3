// Property values and strings (property_values.h).
//
// Output routines: SoSetCharset, SoEmitChar, SoValueCode, SoOpenTag and
// SoCloseTag (class 0xA0100000, the property formats), SoEmitControl,
// SoSetAttribute (128 format conditions, 84 the date base),
// SoBeginValueCell, SoCellValue.
#include "filter/props/property_values.h"

#include <array>
#include <cstring>
#include <span>

#include "core/common/so_attributes.h"
#include "core/common/so_codes.h"
#include "filter/format/charsets.h"
#include "filter/format/format_parser.h"
#include "filter/frame/base/so_call.h"
#include "filter/tables/code_pages.h"

namespace xl {

namespace {

// The property formats' identifiers.
constexpr int32_t kFormatSmallR8 = -12;
constexpr int32_t kFormatLargeR8 = -13;
constexpr int32_t kFormatR8 = -14;
constexpr int32_t kFormatI4 = -15;
constexpr int32_t kFormatFiletime = -16;

// Condition codes of the VT_R8 format's two sections.
constexpr uint32_t kConditionGreater = 2;
constexpr uint32_t kConditionLessOrEqual = 4;
// Above it a VT_R8 is shown with an exponent.
constexpr double kLargeR8Limit = 99999999999999.0;

// Day number of 1601-01-01, the day a FILETIME counts from.
constexpr uint32_t kFiletimeDateBase = 2305814;
constexpr double kFiletimeTicksPerDay = 36000000000.0 * 24.0;

// A VT_I4 goes out as the host's 32-bit word value, the one type 14 carries.
constexpr uint32_t kValueWord = kValueBoolean;

constexpr uint16_t kDigit = kFmtDigitOptional;

// clang-format off
constexpr std::array<uint16_t, 13> kI4Elements{
  kDigit, kDigit, kDigit, kDigit, kDigit, kDigit, kDigit, kDigit, kDigit, kDigit, kDigit,
  kDigit, kDigit};
constexpr std::array<uint16_t, 18> kLargeR8Elements{
  kDigit, kFmtDecimalPoint,
  kDigit, kDigit, kDigit, kDigit, kDigit, kDigit, kDigit, kDigit, kDigit, kDigit, kDigit,
  kDigit, kDigit,
  kFmtExponent, kDigit, kDigit};
constexpr std::array<uint16_t, 27> kSmallR8Elements{
  kDigit, kDigit, kDigit, kDigit, kDigit, kDigit, kDigit, kDigit, kDigit, kDigit, kDigit,
  kDigit, kDigit,
  kFmtDecimalPoint,
  kDigit, kDigit, kDigit, kDigit, kDigit, kDigit, kDigit, kDigit, kDigit, kDigit, kDigit,
  kDigit, kDigit};
constexpr std::array<uint16_t, 6> kFiletimeElements{
  kFmtMonth, kFmtDateSeparator, kFmtDay, kFmtDateSeparator, kFmtYear4, kFmt24Hour};
// clang-format on

// The 12-byte value block of SoCellValue.
struct ValueBlock {
  std::array<uint8_t, 12> bytes{};
};

ValueBlock DoubleBlock(double value) {
  ValueBlock block;
  std::memcpy(block.bytes.data(), &value, sizeof value);
  return block;
}

ValueBlock WordBlock(uint32_t value) {
  ValueBlock block;
  std::memcpy(block.bytes.data(), &value, sizeof value);
  return block;
}

uint32_t FormatId(int32_t id) { return static_cast<uint32_t>(id); }

void DefineFormat(int32_t id, std::span<const uint16_t> elements, XlProc* proc) {
  SoOpenTag(kNumberFormatTagClass, FormatId(id), nullptr, proc);
  for (const uint16_t code : elements) SoEmitControl(code, proc);
  SoCloseTag(kNumberFormatTagClass, FormatId(id), proc);
}

// Format -14 holds no elements, only its two conditions.
void DefineR8Format(XlProc* proc) {
  const ValueBlock limit = DoubleBlock(kLargeR8Limit);
  SoOpenTag(kNumberFormatTagClass, FormatId(kFormatR8), nullptr, proc);
  SoSetAttribute(kSoAttrFormatCondition, kConditionGreater, 0, FormatId(kFormatLargeR8), proc);
  SoCellValue(kValueHostDouble, 0, limit.bytes.data(), proc);
  SoSetAttribute(kSoAttrFormatCondition, kConditionLessOrEqual, 0, FormatId(kFormatSmallR8), proc);
  SoCellValue(kValueHostDouble, 0, limit.bytes.data(), proc);
  SoCloseTag(kNumberFormatTagClass, FormatId(kFormatR8), proc);
}

void SendNumber(int32_t format, uint32_t type, const ValueBlock& block, XlProc* proc) {
  SoBeginValueCell(kCellFormatGiven, 0, FormatId(format), proc);
  SoCellValue(type, 0, block.bytes.data(), proc);
}

constexpr uint32_t kReplacement = 0xFFFD;

// UTF-8 decoding. A sequence broken by a byte that does not continue it
// sends U+FFFD, and that byte starts the next character; a 0 ends the string
// wherever it stands; a 4-byte sequence goes out as its surrogate pair.
//
// Only the shortest form of a code point from U+0000 to U+10FFFF, and no
// surrogate, is a sequence. The lead tells how many bytes follow and the
// range the first of them must lie in; every later one is 0x80 to 0xBF:
//   C2-DF        1 more, 80-BF
//   E0           2 more, A0-BF (below: an overlong form)
//   E1-EC, EE-EF 2 more, 80-BF
//   ED           2 more, 80-9F (above: a surrogate, D800-DFFF)
//   F0           3 more, 90-BF (below: an overlong form)
//   F1-F3        3 more, 80-BF
//   F4           3 more, 80-8F (above: past U+10FFFF)
// Any other byte (a continuation without a lead, the overlong leads C0 and
// C1, F5 to FF) starts no sequence and sends U+FFFD on its own; a first
// byte outside its range breaks the sequence as any other would. So C0 80
// sends two U+FFFD and ED A0 80 three, never the code point they spell.
struct Utf8Lead {
  int more;       // bytes that follow; 0: the byte starts no sequence
  uint32_t bits;  // the lead's share of the code point
  uint8_t low;    // the range of the byte after the lead
  uint8_t high;
};

Utf8Lead Utf8LeadOf(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {1, lead & 0x1Fu, 0x80, 0xBF};
  if (lead == 0xE0) return {2, 0, 0xA0, 0xBF};
  if (lead == 0xED) return {2, 0x0D, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {2, lead & 0x0Fu, 0x80, 0xBF};
  if (lead == 0xF0) return {3, 0, 0x90, 0xBF};
  if (lead == 0xF4) return {3, 4, 0x80, 0x8F};
  if (lead >= 0xF1 && lead <= 0xF3) return {3, lead & 0x07u, 0x80, 0xBF};
  return {0, 0, 0, 0};
}

struct Utf8Reader {
  PropStream* stream;
  int64_t count;  // bytes of the string not yet read; may end below 0
  int pending;    // a byte read but not yet decoded, or -1
  bool ended;     // a 0 byte was met
};

uint8_t NextByte(Utf8Reader* r, XlProc* proc) {
  if (r->pending >= 0) {
    const uint8_t byte = static_cast<uint8_t>(r->pending);
    r->pending = -1;
    return byte;
  }
  --r->count;
  const uint8_t byte = mypropgetc(r->stream, proc);
  if (byte == 0) r->ended = true;
  return byte;
}

void EmitCodePoint(uint32_t code, XlProc* proc) {
  if (code < 0x10000) {
    SoEmitChar(code, proc);
    return;
  }
  code -= 0x10000;
  SoEmitChar(0xD800 | code >> 10, proc);
  SoEmitChar(0xDC00 | (code & 0x3FF), proc);
}

void OutputUtf8(PropStream* stream, int64_t count, XlProc* proc) {
  Utf8Reader r{stream, count, -1, false};
  while (r.count > 0 || r.pending >= 0) {
    const uint8_t lead = NextByte(&r, proc);
    if (r.ended) return;
    if (lead < 0x80) {
      SoEmitChar(lead, proc);
      continue;
    }
    const Utf8Lead form = Utf8LeadOf(lead);
    if (form.more == 0) {
      SoEmitChar(kReplacement, proc);
      continue;
    }
    uint32_t code = form.bits;
    uint8_t low = form.low;
    uint8_t high = form.high;
    bool broken = false;
    for (int i = 0; i < form.more; ++i) {
      const uint8_t next = NextByte(&r, proc);
      if (r.ended) {
        SoEmitChar(kReplacement, proc);
        return;
      }
      if (next < low || next > high) {
        r.pending = next;
        broken = true;
        break;
      }
      code = code << 6 | (next & 0x3F);
      low = 0x80;
      high = 0xBF;
    }
    if (broken) {
      SoEmitChar(kReplacement, proc);
      continue;
    }
    EmitCodePoint(code, proc);
  }
}

// Single bytes, or lead and trail pairs of a double-byte set.
void OutputBytes(PropStream* stream, int64_t count, uint32_t charset, XlProc* proc) {
  while (count > 0) {
    const uint8_t byte = mypropgetc(stream, proc);
    if (byte == 0) return;
    --count;
    uint32_t character = byte;
    if (SUMLeadByte(charset, byte) != 0) {
      const uint8_t trail = mypropgetc(stream, proc);
      if (trail == 0) return;
      --count;
      character = static_cast<uint32_t>(byte) << 8 | trail;
    }
    SoEmitChar(character, proc);
  }
}

// 16-bit units counted in bytes (a section of code page 1200).
void OutputUnitsOfBytes(PropStream* stream, int64_t count, XlProc* proc) {
  while (count > 0) {
    const uint16_t unit = sumgetword(stream, proc);
    if (unit == 0) return;
    count -= 2;
    SoEmitChar(unit, proc);
  }
}

}  // namespace

uint16_t SUMLeadByte(uint32_t charset, uint32_t byte) { return XLLeadByte(charset, byte); }

void SUMOutputLPSTR(PropStream* stream, uint32_t count, uint32_t charset, PropText form,
                    XlProc* proc) {
  if (count == 0 || count == 0xFFFFFFFFu) return;
  // A count beyond the stream's end would only read zeros, which end the
  // string: the bytes left bound it.
  const int64_t bounded = count < PropBytesLeft(stream) ? count : PropBytesLeft(stream);
  switch (form) {
    case PropText::kUtf8:
      OutputUtf8(stream, bounded, proc);
      return;
    case PropText::kUtf16:
      OutputUnitsOfBytes(stream, bounded, proc);
      return;
    case PropText::kBytes:
      OutputBytes(stream, bounded, charset, proc);
      return;
  }
}

void SUMOutputLPWSTR(PropStream* stream, uint32_t count, XlProc* proc) {
  const uint32_t units = PropBytesLeft(stream) / 2;
  const uint32_t bounded = count < units ? count : units;
  for (uint32_t i = 0; i < bounded; ++i) {
    const uint16_t unit = sumgetword(stream, proc);
    if (unit == 0) return;
    SoEmitChar(unit, proc);
  }
}

bool SUMHandlePropertyValue(PropStream* stream, uint32_t type, const uint32_t* charset,
                            PropText form, XlProc* proc) {
  switch (type) {
    case kVtLpstr: {
      const uint32_t count = sumgetdword(stream, proc);
      if (count == 0) return false;
      SoSetCharset(*charset, proc);
      SUMOutputLPSTR(stream, count, *charset, form, proc);
      return true;
    }
    case kVtLpwstr: {
      const uint32_t count = sumgetdword(stream, proc);
      if (count == 0) return false;
      SoSetCharset(kCharsetUnicode, proc);
      SUMOutputLPWSTR(stream, count, proc);
      SoSetCharset(*charset, proc);
      return true;
    }
    case kVtBool:
      SoValueCode(sumgetdword(stream, proc) != 0 ? kValueCodePropertyTrue : kValueCodePropertyFalse,
                  proc);
      return false;
    case kVtI4: {
      const uint32_t value = sumgetdword(stream, proc);
      DefineFormat(kFormatI4, kI4Elements, proc);
      SendNumber(kFormatI4, kValueWord, WordBlock(value), proc);
      return false;
    }
    case kVtR8: {
      DefineR8Format(proc);
      DefineFormat(kFormatLargeR8, kLargeR8Elements, proc);
      DefineFormat(kFormatSmallR8, kSmallR8Elements, proc);
      // The stream's little-endian bytes assembled into the host's double.
      const uint64_t low = sumgetdword(stream, proc);
      const uint64_t high = sumgetdword(stream, proc);
      const uint64_t bits = low | high << 32;
      double value = 0;
      std::memcpy(&value, &bits, sizeof value);
      SendNumber(kFormatR8, kValueHostDouble, DoubleBlock(value), proc);
      return false;
    }
    case kVtFiletime: {
      const uint64_t low = sumgetdword(stream, proc);
      const uint64_t high = sumgetdword(stream, proc);
      const double days = static_cast<double>(high * 4294967296.0 + static_cast<double>(low)) /
                          kFiletimeTicksPerDay;
      SoSetAttribute(kSoAttrDateBase, kFiletimeDateBase, 0, 0, proc);
      DefineFormat(kFormatFiletime, kFiletimeElements, proc);
      SendNumber(kFormatFiletime, kValueHostDouble, DoubleBlock(days), proc);
      return false;
    }
    default:
      return false;
  }
}

}  // namespace xl
