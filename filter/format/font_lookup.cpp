// Font lookups after the table pass: refilling a slot that holds another
// font, a chart file's own font, and a font's character attributes.

#include "core/common/so_attributes.h"
#include "filter/format/font_record.h"
#include "filter/format/fonts.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/so_call.h"

namespace xl {
namespace {

// Places the reader at the FONT record of `number` under the records that
// begin at `first` (counting as the numbering does) and opens it; false
// when a record of another kind comes first. `from_number`/`from_offset`
// start the count further on.
bool FindFontRecord(uint32_t number, uint32_t from_number, uint32_t from_offset, RecCursor* cursor,
                    XlProc* proc) {
  SeekToOffset(from_offset, proc);
  uint32_t k = from_number;
  for (;;) {
    OpenRecord(cursor, proc);
    if (!IsFontRecord(cursor->id)) return false;
    if (k == number) return true;
    SkipRecRest(cursor, proc);
    k = NextFontNumber(k);
    if (k > number) return false;  // number 4 is no font
  }
}

}  // namespace

void GetFont(uint32_t number, XlProc* proc) {
  XlWorkState& w = proc->Work;
  FontEntry& slot = w.FontTable[number & 0xFF];
  if (slot.Loaded != 0 && slot.Number == number) return;
  const uint32_t base = proc->Data.FontRecordsOffset;
  if (base == 0) return;
  const uint32_t position = MyTell(nullptr, proc);
  // Lookups in rising order go on from the last one instead of walking the
  // records from the first again.
  const bool resume =
      w.FontLookupOffset != 0 && w.FontLookupBase == base && w.FontLookupNumber <= number;
  RecCursor cursor{};
  if (FindFontRecord(number, resume ? w.FontLookupNumber : 0, resume ? w.FontLookupOffset : base,
                     &cursor, proc)) {
    w.FontLookupBase = base;
    w.FontLookupNumber = static_cast<uint16_t>(number);
    w.FontLookupOffset = cursor.start;
    ReadFontFields(&cursor, FontReadMode::kLookup, &slot, proc);
    slot.Number = static_cast<uint16_t>(number);
    slot.Loaded = 1;
  }
  SeekToOffset(position, proc);
}

bool GetChartFont(uint32_t number, XlProc* proc) {
  XlWorkState& w = proc->Work;
  const uint32_t position = MyTell(nullptr, proc);
  RecCursor cursor{};
  const bool found = proc->Data.ChartFontRecordsOffset != 0 &&
                     FindFontRecord(number, 0, proc->Data.ChartFontRecordsOffset, &cursor, proc);
  if (found) {
    FontEntry& slot = w.FontTable[kChartFontSlot];
    // The chart files of this form (BIFF2 to BIFF4) carry no character set.
    slot.Charset = w.WorkbookCharset;
    // A FONT cut short still fills the slot: a missing height, flag word,
    // colour or name length reads as 0 (an empty name).
    uint16_t height = 0, flags = 0;
    if (GetRecU16(&cursor, &height, proc) == kRecShort) height = 0;
    if (GetRecU16(&cursor, &flags, proc) == kRecShort) flags = 0;
    slot.Height = height;
    slot.Attributes = FontAttributesOfFlags(static_cast<uint8_t>(flags));
    slot.Weight = (flags & 0x01) != 0 ? kFontWeightBold : kFontWeightNormal;
    // Only the 0x0231 form holds a colour index; the 0x0031 form has none,
    // and its text takes colour 0 as an automatic one (0x7FFF) does, never
    // the colour of the font read before it.
    uint16_t color = 0;
    if (cursor.id == 0x0231 && GetRecU16(&cursor, &color, proc) == kRecShort) color = 0;
    slot.ColorIndex = color == 0x7FFF ? 0 : color;
    slot.Loaded = 1;
    uint8_t length = 0;
    if (GetRecU8(&cursor, &length, proc) == kRecShort) length = 0;
    uint32_t i = 0;
    for (; i < length && i + 1 < sizeof w.ChartFontName; ++i) {
      uint8_t byte = 0;
      if (GetRecU8(&cursor, &byte, proc) != 0) break;
      w.ChartFontName[i] = static_cast<char>(byte);
    }
    w.ChartFontName[i] = 0;
  }
  SeekToOffset(position, proc);
  return found;
}

void TranslateFontAttribs(uint16_t slot_index, XlProc* proc) {
  const FontEntry& f = proc->Work.FontTable[slot_index < kFontSlots ? slot_index : 0];
  // The font's flags are read before the first call; then one call per
  // attribute in this order, each a call of its own rather than a loop over
  // a table built first (every text run of a rich string comes here).
  const uint32_t flags = f.Attributes;
  const bool bold = f.Weight >= kFontWeightBold;
  const auto set = [proc](uint32_t code, bool on) {
    SoSetAttribute(kSoAttrCharacter, code, on ? 1 : 0, 0, proc);
  };
  set(kSoCharBold, bold);
  set(kSoCharItalic, (flags & kFontItalic) != 0);
  set(kSoCharStrikeout, (flags & kFontStrikeout) != 0);
  set(kSoCharSubscript, (flags & kFontSubscript) != 0);
  set(kSoCharSuperscript, (flags & kFontSuperscript) != 0);
  set(kSoCharOutline, (flags & kFontOutline) != 0);
  set(kSoCharShadow, (flags & kFontShadow) != 0);
  set(kSoCharUnderline,
      (flags & (kFontUnderline | kFontSingleUnderline | kFontSingleAccountingUnderline)) != 0);
  set(kSoCharDoubleUnderline,
      (flags & (kFontDoubleUnderline | kFontDoubleAccountingUnderline)) != 0);
}

}  // namespace xl
