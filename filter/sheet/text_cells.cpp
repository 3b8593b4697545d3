// LABEL and STRING texts. RSTRING is in rich_text_cells.cpp, LABELSST (its
// string read through SstWalk positions of the shared string table) in
// shared_text_cells.cpp.
#include "filter/sheet/text_cells.h"

#include <algorithm>
#include <array>
#include <span>

#include "filter/format/cell_attributes.h"
#include "filter/format/charsets.h"
#include "filter/frame/base/le_load.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/sheet/cell_record.h"
#include "filter/sheet/value_cells.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/code_pages.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

// A BIFF8 text's option byte: bit 0 gives the width of the characters; bit
// 3 (font runs) puts a run count (u16) and bit 2 (phonetic block) an
// extension size (u32) between the option byte and the characters, the runs
// (4 bytes each) and the extension behind them.
constexpr uint8_t kWideCharacters = 0x01;
constexpr uint8_t kPhoneticBlock = 0x04;
constexpr uint8_t kRichText = 0x08;
// The controls that XLOutputChar maps (tab, line feed) or drops (carriage
// return).
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
// Characters are read from the record in pieces of this many, so a text of
// any length (up to 65535 characters) goes out whole without a buffer of
// its size.
constexpr uint32_t kTextPiece = 512;

bool IsBiff2Text(uint16_t id) { return id == rec::kLabel2 || id == rec::kString2; }

// The Send...Text readers take `count` characters that DoXLString has
// checked the pending record holds, so their reads are never short; were
// one short, its character would read as 0, as the record lacks it.

// Sends the `count` characters of a BIFF8 text at the start of the pending
// record's view (two bytes each when `wide`), which holds them all, as
// XLOutputChar and its caller send them: a character other than a tab, a
// line feed or a carriage return goes out as it is (alone when the style's
// set calls it a lead byte, as it does otherwise), so the set is asked only
// for the three controls.
// The character routine is loaded once for the text, and each width has a
// loop of its own.
template <bool Wide>
void SendViewedUnits(const uint8_t* at, uint32_t count, XlProc* proc) {
  const SoCharSink sink = SoHoldEmitChar(proc);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t unit = Wide ? LoadLe16(at + 2 * i) : at[i];
    // Most characters lie above the three controls: one comparison.
    if (unit > kCarriageReturn || (unit != kTab && unit != kLineFeed && unit != kCarriageReturn)) {
      SoEmitHeldChar(sink, unit);
    } else if (XLOutputChar(unit, proc) == 1) {
      SoEmitHeldChar(sink, unit);
    }
  }
}

void SendViewedText(uint32_t count, bool wide, XlProc* proc) {
  const uint8_t* at = PendingRecordView(proc).data();
  if (wide) {
    SendViewedUnits<true>(at, count, proc);
  } else {
    SendViewedUnits<false>(at, count, proc);
  }
  TakePendingBytes(wide ? 2 * count : count, proc);
}

void SendWideText(uint32_t count, XlProc* proc) {
  if (PendingHolds(2 * count, proc)) {
    SendViewedText(count, true, proc);
    return;
  }
  std::array<uint16_t, kTextPiece> piece{};
  while (count > 0) {
    const uint32_t n = std::min(count, kTextPiece);
    for (uint32_t i = 0; i < n; ++i) {
      if (GetCellU16(&piece[i], proc) == kRecShort) piece[i] = 0;
    }
    XLOutputWideText(std::span<const uint16_t>(piece.data(), n), proc);
    count -= n;
  }
}

// The 8-bit characters of a BIFF8 text are the low bytes of 16-bit ones: a
// byte that the style's double-byte set calls a lead byte is sent alone.
void SendCompressedText(uint32_t count, XlProc* proc) {
  if (PendingHolds(count, proc)) {
    SendViewedText(count, false, proc);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t byte = 0;
    if (GetCellU8(&byte, proc) == kRecShort) byte = 0;
    if (XLOutputChar(byte, proc) == 1) SoEmitChar(byte, proc);
  }
}

// 8-bit text in the file's code page: a double-byte character of the
// style's set goes out as one character, (lead << 8) | trail. A lead byte at
// the end of a piece waits for the next piece; one that ends the text is
// sent alone.
void SendByteText(uint32_t count, XlProc* proc) {
  std::array<uint8_t, kTextPiece> piece{};
  uint32_t carried = 0;
  while (count > 0) {
    const uint32_t n = std::min(count, kTextPiece - carried);
    const std::span<uint8_t> read(piece.data() + carried, n);
    if (GetCellBytes(read, proc) == kRecShort) std::fill(read.begin(), read.end(), uint8_t{0});
    count -= n;
    const uint32_t held = carried + n;
    const std::span<const uint8_t> text(piece.data(), held);
    const uint32_t stop = count == 0 ? held : held - 1;
    const uint32_t used = XLOutputByteText(text, stop, proc);
    carried = held - used;
    if (carried != 0) piece[0] = piece[held - 1];
  }
}

// At the end of a BIFF8 text's record: when a CONTINUE record follows, makes
// it the pending record and reads its option byte, whose bit 0 gives the
// width of the characters in it. Otherwise the reader stays at the next
// record's header.
bool EnterContinue(bool* wide, XlProc* proc) {
  RecCursor next{};
  OpenRecord(&next, proc);
  if (next.id != rec::kContinue) {
    SeekToOffset(next.start, proc);
    return false;
  }
  // The CONTINUE stays pending under the text record's id.
  proc->Data.RecordLength = next.length;
  // An empty CONTINUE has no option byte (and no characters): 8-bit, and
  // the text goes on in the record behind it.
  uint8_t options = 0;
  if (GetCellU8(&options, proc) == kRecShort) options = 0;
  *wide = (options & 0x01) != 0;
  return true;
}

}  // namespace

uint16_t DoXLLabel(XlProc* proc) {
  ReadCellStyle(proc->Data.RecordId == rec::kLabel2, proc);
  return DoXLString(proc);
}

uint16_t DoXLString(XlProc* proc) {
  XlData& d = proc->Data;
  const bool biff2 = IsBiff2Text(d.RecordId);
  // A record cut short before its length: an empty text, the cell is still
  // sent; before the option byte: 8-bit characters (the record holds none).
  uint32_t length = 0;
  if (biff2) {
    uint8_t length8 = 0;
    if (GetCellU8(&length8, proc) == kRecShort) length8 = 0;
    length = length8;
  } else {
    uint16_t length16 = 0;
    if (GetCellU16(&length16, proc) == kRecShort) length16 = 0;
    length = length16;
  }
  bool wide = false;
  const bool biff8 = proc->Work.BiffVersion == kVersionBiff8;
  if (biff8) {
    uint8_t options = 0;
    if (GetCellU8(&options, proc) == kRecShort) options = 0;
    wide = (options & kWideCharacters) != 0;
    // The run count and the extension size are passed over (a record cut
    // short there holds no characters); the runs and the extension behind
    // the characters go with the record's rest. The text keeps the cell's
    // font.
    uint16_t run_count = 0;
    uint32_t extension = 0;
    if ((options & kRichText) != 0 && GetCellU16(&run_count, proc) == kRecShort) length = 0;
    if ((options & kPhoneticBlock) != 0 && GetCellU32(&extension, proc) == kRecShort) length = 0;
    SoSetCharset(kCharsetUnicode, proc);
  }
  if (biff2) {
    DoTextCellStyle(proc->Work.Biff2CellAttr, proc);
  } else {
    SoBeginTextCell(kCellStyleAndFormat, d.CellXfIndex | kStyleTag, d.CellFormatIndex | kFormatTag,
                    proc);
    d.TextXfKey = d.CellXfIndex;
  }
  // The text is sent as far as the record holds it; a BIFF8 text goes on in
  // the CONTINUE records behind it.
  uint32_t left = length;
  for (;;) {
    const uint32_t count = std::min<uint32_t>(left, d.RecordLength / (wide ? 2 : 1));
    if (wide) {
      SendWideText(count, proc);
    } else if (biff8) {
      SendCompressedText(count, proc);
    } else {
      SendByteText(count, proc);
    }
    left -= count;
    SkipCellRest(proc);
    if (!biff8 || left == 0 || !EnterContinue(&wide, proc)) break;
  }
  SoEmitControl(kControlEndOfText, proc);
  return 1;
}

}  // namespace xl
