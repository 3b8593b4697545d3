// The font phase of the header: the font table, then the font styles.
//
// Both passes can be stopped by the host after every record or style
// (checkpoint 11) and go on in the next read call from the resume points in
// XlData: FontResumeOffset and FontResumeNumber for the table pass,
// FontResumeNumber and FontTableEnd for the style pass. The character set
// the phase announces at its end is kept in XlData too, so that it does not
// depend on where the host stopped.
#include "filter/format/fonts.h"

#include <algorithm>
#include <array>

#include "core/common/so_checkpoints.h"
#include "filter/format/cell_style_def.h"
#include "filter/format/charsets.h"
#include "filter/format/font_record.h"
#include "filter/format/palette.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/so_call.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/code_pages.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

// Font numbers are u16: the table ends before the count would wrap.
constexpr uint32_t kLastFontNumber = 0xFFFE;
constexpr uint32_t kNameRoom = 256;  // a name length is a byte
// Fonts 0 to 255 each have a slot of their own; font 256 on share them.
constexpr uint32_t kFontsBeforeSharing = 256;

bool IsDoubleByteFontByte(int32_t byte) {
  return byte == 128 || byte == 129 || byte == 134 || byte == 136;
}

// The slot the FONTCOLOR record behind font number n - 1 colours: the
// font before `next` (the number the next font would get).
uint32_t SlotOfFontBefore(uint32_t next) { return (next == 5 ? 3 : next - 1) & 0xFF; }

// An 8-bit name of the BIFF2 to BIFF4 layouts, zero-terminated.
void SendByteName(uint32_t number, RecCursor* cursor, XlProc* proc) {
  // A record cut short before the name's length: an empty name, still sent.
  uint8_t length = 0;
  if (GetRecU8(cursor, &length, proc) == kRecShort) length = 0;
  std::array<char, kNameRoom + 1> name{};
  uint32_t i = 0;
  for (; i < length; ++i) {
    uint8_t byte = 0;
    if (GetRecU8(cursor, &byte, proc) != 0) break;
    name[i] = static_cast<char>(byte);
  }
  name[i] = 0;
  SoFontTableEntry(number, 1, name.data(), proc);
}

// A name of the BIFF5 to BIFF8 layout as 16-bit characters: BIFF8 names
// whose option byte says so are 16-bit; other names are bytes, a lead byte
// of the workbook's double-byte set taking the byte after it.
void SendWideName(uint32_t number, uint8_t family, RecCursor* cursor, XlProc* proc) {
  const bool biff8 = proc->Work.BiffVersion == kVersionBiff8;
  // A record cut short before the name's length: an empty name, still
  // sent; before the option byte: 8-bit characters.
  uint8_t length = 0;
  if (GetRecU8(cursor, &length, proc) == kRecShort) length = 0;
  uint8_t options = 0;
  if (biff8 && GetRecU8(cursor, &options, proc) == kRecShort) options = 0;
  std::array<uint16_t, kNameRoom + 1> name{};
  uint32_t count = 0;
  if (biff8 && (options & 0x0D) != 0) {
    for (; count < length; ++count) {
      if (GetRecU16(cursor, &name[count], proc) != 0) break;
    }
  } else {
    const uint32_t workbook = proc->Work.WorkbookCharset;
    for (uint32_t i = 0; i < length; ++i) {
      uint8_t byte = 0;
      if (GetRecU8(cursor, &byte, proc) != 0) break;
      uint16_t character = byte;
      uint8_t trail = 0;
      if (i + 1 < length && XLIsLeadByte(workbook, byte) == 1 &&
          GetRecU8(cursor, &trail, proc) == 0) {
        character = static_cast<uint16_t>(byte << 8 | trail);
        ++i;
      }
      name[count++] = character;
    }
  }
  name[count] = 0;
  SoFontTableEntryWide(number, FontFamilyCode(family), name.data(), count,
                       biff8 ? kCharsetUnicode : proc->Work.WorkbookCharset, proc);
}

// One FONT record of the table pass into its slot, with the character-set
// rules of the table pass; the cursor is left at the name's length. Returns
// the record's character-set byte (-1 for the layouts without one).
int32_t FillTableSlot(uint32_t number, RecCursor* cursor, XlProc* proc) {
  XlWorkState& w = proc->Work;
  FontEntry& slot = w.FontTable[number & 0xFF];
  const int32_t charset_byte = ReadFontFields(cursor, FontReadMode::kTablePass, &slot, proc);
  slot.Number = static_cast<uint16_t>(number);
  slot.Loaded = 1;
  if (!HasBiff5FontLayout(cursor->id, proc)) return charset_byte;
  if (w.BiffVersion == kVersionBiff5 && w.WorkbookCharset == kCharsetShiftJis)
    slot.Charset = kCharsetShiftJis;
  if (w.BiffVersion == kVersionBiff8) slot.Charset = kCharsetUnicode;
  return charset_byte;
}

// One FONT record of the table pass into its slot and the font table.
void ReadTableFont(uint32_t number, RecCursor* cursor, XlProc* proc) {
  XlWorkState& w = proc->Work;
  const int32_t charset_byte = FillTableSlot(number, cursor, proc);
  if (!HasBiff5FontLayout(cursor->id, proc)) {
    SendByteName(number, cursor, proc);
    return;
  }
  const FontEntry& slot = w.FontTable[number & 0xFF];
  if (IsDoubleByteFontByte(charset_byte)) proc->Data.FontCharsetFound = slot.Charset;
  if (w.BiffVersion == kVersionBiff8) proc->Data.FontCharsetFound = kCharsetUnicode;
  SendWideName(number, slot.Family, cursor, proc);
}

// One record of the run of FONT, FONT2 and FONTCOLOR records into the
// table as the table pass takes it, `n` being the number the next font
// gets; false at the first record of another kind, or past the last
// number. `send` also sends the font to the host's font table.
bool TakeFontRecord(RecCursor* cursor, uint32_t* n, bool send, XlProc* proc) {
  const bool font = IsFontRecord(cursor->id);
  if (!font && cursor->id != rec::kFont2Extra && cursor->id != rec::kFontColor) return false;
  if (font && *n > kLastFontNumber) return false;
  if (font) {
    if (send) {
      ReadTableFont(*n, cursor, proc);
    } else {
      (void)FillTableSlot(*n, cursor, proc);
    }
    *n = NextFontNumber(*n);
  } else if (cursor->id == rec::kFontColor && *n != 0) {
    uint16_t color = 0;
    if (GetRecU16(cursor, &color, proc) == 0)
      proc->Work.FontTable[SlotOfFontBefore(*n)].ColorIndex = color;
  }
  SkipRecRest(cursor, proc);
  return true;
}

// The table pass from the resume point; returns the host's answer to the
// last checkpoint.
uint16_t TablePass(XlProc* proc) {
  XlData& d = proc->Data;
  uint32_t n = d.FontResumeNumber;
  if (n == 0 && d.FontTableSent == 0) {
    SeekToOffset(d.FontRecordsOffset, proc);
    SoOpenFontTable(proc);
  } else {
    SeekToOffset(d.FontResumeOffset, proc);
  }
  uint16_t stop = 0;
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (!TakeFontRecord(&cursor, &n, true, proc)) break;
    d.FontResumeOffset = MyTell(nullptr, proc);
    if (d.FontResumeOffset > proc->Work.FontTableHeldTo)
      proc->Work.FontTableHeldTo = d.FontResumeOffset;
    stop = static_cast<uint16_t>(SoCheckpoint(kCheckpointTableEntry, 0, proc));
    if (stop != 0) break;
  }
  d.FontResumeNumber = static_cast<uint16_t>(n);
  if (stop != 0) return stop;
  if (d.FontTableSent == 0) {
    SoCloseFontTable(proc);
    d.FontTableSent = 1;
    d.FontResumeNumber = 0;
    d.FontTableEnd = static_cast<uint16_t>(n);
  }
  return 0;
}

void SendFontStyle(uint32_t number, XlProc* proc) {
  GetFont(number, proc);
  const FontEntry& slot = proc->Work.FontTable[number & 0xFF];
  const uint32_t id = number | kFontStyleTag;
  const CellStyleDef def{sizeof(CellStyleDef), id, 1, 0, kNoHandle, kNoHandle, 0};
  SoOpenTag(kCellStyleTagClass, id, &def, proc);
  SoSetFont(number, proc);
  if (slot.Height / 10 != 0) SoSetFontSize(slot.Height / 10u, proc);
  TranslateFontAttribs(static_cast<uint16_t>(number & 0xFF), proc);
  PutTColorFromPal(number, proc);
  SoSetCharset(proc->Work.BiffVersion == kVersionBiff8 ? kCharsetUnicode : slot.Charset, proc);
  SoCloseTag(kCellStyleTagClass, id, proc);
}

}  // namespace

uint32_t Xl5GetFontInfo(uint16_t* stop, XlProc* proc) {
  XlData& d = proc->Data;
  const uint32_t position = MyTell(nullptr, proc);
  *stop = TablePass(proc);
  if (*stop != 0) return kCharsetUnknown;
  for (uint32_t i = d.FontResumeNumber; i < d.FontTableEnd; i = NextFontNumber(i)) {
    SendFontStyle(i, proc);
    *stop = static_cast<uint16_t>(SoCheckpoint(kCheckpointTableEntry, 0, proc));
    d.FontResumeNumber = static_cast<uint16_t>(NextFontNumber(i));
    if (*stop != 0) break;
  }
  if (*stop == 0) d.FontStylesDone = 1;
  SeekToOffset(position, proc);
  return d.FontCharsetFound != 0 ? d.FontCharsetFound : kCharsetUnknown;
}

void HoldFontTable(XlProc* proc) {
  XlData& d = proc->Data;
  XlWorkState& w = proc->Work;
  const uint32_t target = d.FontResumeOffset;
  if (d.FontRecordsOffset == 0 || target <= w.FontTableHeldTo) return;
  const uint32_t position = MyTell(nullptr, proc);
  SeekToOffset(d.FontRecordsOffset, proc);
  // The records the table pass had taken: those before its resume point.
  uint32_t n = 0;
  for (;;) {
    if (MyTell(nullptr, proc) >= target) break;
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (!TakeFontRecord(&cursor, &n, false, proc)) break;
  }
  w.FontTableHeldTo = target;
  // The style pass looked every font up in turn: fonts from 256 on took
  // the slots of the fonts 256 below them. Fonts before 256 are in their
  // slots already.
  const uint32_t done = d.FontStylesDone != 0  ? d.FontTableEnd
                        : d.FontTableSent != 0 ? d.FontResumeNumber
                                               : 0;
  // Never beyond the fonts the file has, whatever the restored words say.
  const uint32_t styled = std::min(done, n);
  for (uint32_t i = kFontsBeforeSharing; i < styled; i = NextFontNumber(i)) GetFont(i, proc);
  SeekToOffset(position, proc);
}

uint32_t FontFamilyCode(uint8_t family) {
  // The family byte is 0 (none) or 1 to 5 in the files written by most
  // programs and 0x10 to 0x50 in others: both forms name the same families.
  if (family >= 1 && family <= 5) return family + 1u;
  switch (family) {
    case 0x10:
      return 2;
    case 0x20:
      return 3;
    case 0x30:
      return 4;
    case 0x40:
      return 5;
    case 0x50:
      return 6;
    default:
      return 1;
  }
}

}  // namespace xl
