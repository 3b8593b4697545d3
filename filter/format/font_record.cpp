#include "filter/format/font_record.h"

#include "filter/format/charsets.h"
#include "filter/format/fonts.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/code_pages.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint16_t kAutomaticFontColor = 0x7FFF;

}  // namespace

// Bit 0x01, bold, is left out because callers turn it into Weight: flags 0x0B give italic and
// strikeout here.
uint32_t FontAttributesOfFlags(uint8_t flags) {
  uint32_t attributes = 0;
  if ((flags & 0x02) != 0) attributes |= kFontItalic;
  if ((flags & 0x04) != 0) attributes |= kFontUnderline;
  if ((flags & 0x08) != 0) attributes |= kFontStrikeout;
  if ((flags & 0x10) != 0) attributes |= kFontOutline;
  if ((flags & 0x20) != 0) attributes |= kFontShadow;
  return attributes;
}

namespace {

// A lookup folds the accounting kinds into the plain ones, so 0x21 becomes kFontSingleUnderline;
// TranslateFontAttribs sends the same code for both.
uint32_t UnderlineAttributes(uint8_t kind, FontReadMode mode) {
  const bool table = mode == FontReadMode::kTablePass;
  switch (kind) {
    case 0x01:
      return kFontSingleUnderline;
    case 0x02:
      return kFontDoubleUnderline;
    case 0x21:
      return table ? kFontSingleAccountingUnderline : kFontSingleUnderline;
    case 0x22:
      return table ? kFontDoubleAccountingUnderline : kFontDoubleUnderline;
    default:
      return 0;
  }
}

uint32_t EscapementAttributes(uint16_t escapement) {
  if (escapement == 1) return kFontSuperscript;
  if (escapement == 2) return kFontSubscript;
  return 0;
}

uint32_t CharsetOfByte(uint8_t byte, FontReadMode mode, const XlProc* proc) {
  const uint32_t workbook = proc->Work.WorkbookCharset;
  if (mode == FontReadMode::kLookup && (byte == 134 || byte == 136)) return workbook;
  // The ANSI byte stands for the 8-bit code page the file is written in:
  // the workbook's single-byte CODEPAGE (a Greek workbook of code page 1253
  // writes 0 in every font), code page 1252 without one.
  if (byte == kFontByteAnsi && workbook != kCharsetUnknown && !IsDoubleByteCharset(workbook))
    return workbook;
  return HostCharsetOfFontByte(byte, workbook);
}

// The fields of a FONT record. A FONT cut short still fills its slot: a
// field the record lacks reads as 0.
uint16_t ReadU16(RecCursor* cursor, XlProc* proc) {
  uint16_t value = 0;
  if (GetRecU16(cursor, &value, proc) == kRecShort) value = 0;
  return value;
}

uint8_t ReadU8(RecCursor* cursor, XlProc* proc) {
  uint8_t value = 0;
  if (GetRecU8(cursor, &value, proc) == kRecShort) value = 0;
  return value;
}

}  // namespace

bool HasBiff5FontLayout(uint16_t id, const XlProc* proc) {
  return id == rec::kFont && IsWorkbookVersion(proc->Work.BiffVersion);
}

int32_t ReadFontFields(RecCursor* cursor, FontReadMode mode, FontEntry* slot, XlProc* proc) {
  slot->Height = ReadU16(cursor, proc);
  const auto flags = static_cast<uint8_t>(ReadU16(cursor, proc));
  slot->Attributes = FontAttributesOfFlags(flags);
  if (!HasBiff5FontLayout(cursor->id, proc)) {
    slot->Weight = (flags & 0x01) != 0 ? kFontWeightBold : kFontWeightNormal;
    if (cursor->id == rec::kFont3) {
      slot->ColorIndex = ReadU16(cursor, proc);
    } else if (mode == FontReadMode::kTablePass) {
      // A BIFF2 font has the automatic colour unless a FONTCOLOR record
      // behind it names one.
      slot->ColorIndex = kAutomaticFontColor;
    }
    if (mode == FontReadMode::kTablePass) slot->Charset = proc->Work.WorkbookCharset;
    return -1;
  }
  slot->ColorIndex = ReadU16(cursor, proc);
  slot->Weight = ReadU16(cursor, proc);
  slot->Attributes |= EscapementAttributes(ReadU16(cursor, proc));
  slot->Attributes |= UnderlineAttributes(ReadU8(cursor, proc), mode);
  slot->Family = ReadU8(cursor, proc);
  const uint8_t charset_byte = ReadU8(cursor, proc);
  slot->Charset = CharsetOfByte(charset_byte, mode, proc);
  SkipRecBytes(cursor, 1, proc);  // reserved
  return charset_byte;
}

}  // namespace xl
