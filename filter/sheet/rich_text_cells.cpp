// RSTRING (0x00D6): a cell text with font runs.
//
//   BIFF5, BIFF7: XF index (u16), length (u16), 8-bit characters, run count
//   (u8), runs of 2 bytes: first character (u8), font (u8)
//   BIFF8: XF index (u16), length (u16), option byte (bit 0: 16-bit
//   characters), the characters, run count (u16), runs of 4 bytes: first
//   character (u16), font (u16)
//
// The characters and the runs are read alternately: the characters in
// front of a run's start, then the run's font, and so on; the text behind
// the last run's start keeps its font, which is selected once more at the
// end. The run count is not used: the runs are read up to the record's
// end. BIFF8 characters, 8-bit or 16-bit, are UTF-16 units.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "core/common/so_codes.h"
#include "filter/format/cell_attributes.h"
#include "filter/format/charsets.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/sheet/cell_record.h"
#include "filter/sheet/text_cells.h"
#include "filter/sheet/text_run_font.h"
#include "filter/sheet/value_cells.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/code_pages.h"

namespace xl {
namespace {

constexpr uint32_t kRunSize5 = 2;
constexpr uint32_t kRunSize8 = 4;
constexpr uint8_t kWideCharacters = 0x01;
// Characters are read in pieces of this many (one byte more is read for the
// trail byte of a pair that starts at a piece's last place).
constexpr uint32_t kTextPiece = 512;

// Positions in the file of the record's parts. The handler reads the text
// and the runs alternately, so it seeks to these positions rather than
// reading in order through the pending record; every read stays inside
// [text, end): characters below `length`, runs only when whole before `end`.
struct RichTextRecord {
  uint32_t text;    // first character
  uint32_t length;  // characters, as far as the record holds them
  uint32_t runs;    // next run
  uint32_t end;     // end of the record
  uint32_t width;   // bytes of a character: 1, or 2 for BIFF8 16-bit text
  bool biff8;       // 16-bit run fields, UTF-16 characters
};

// Sends the characters that start at [from, stop) in `charset`; a pair that
// starts at stop - 1 takes its trail byte from stop when the text has it.
// Returns the character index behind the last one sent.
uint32_t SendCharactersUpTo(const RichTextRecord& r, uint32_t from, uint32_t stop, uint32_t charset,
                            XlProc* proc) {
  std::array<uint8_t, kTextPiece + 1> piece{};
  uint32_t i = from;
  while (i < stop) {
    const uint32_t bytes = std::min(r.length - i, kTextPiece + 1);
    // i + bytes <= r.length: the piece (with its trail byte) is in the record.
    SeekToOffset(r.text + i, proc);
    MyXRead(nullptr, std::span<uint8_t>(piece.data(), bytes), bytes, proc);
    const uint32_t piece_stop = std::min(stop - i, kTextPiece);
    i += XLOutputByteTextWithCharSet(charset, std::span<const uint8_t>(piece.data(), bytes),
                                     piece_stop, proc);
  }
  return i;
}

// The 16-bit characters [from, stop), each one UTF-16 unit. Returns stop.
uint32_t SendWideCharactersUpTo(const RichTextRecord& r, uint32_t from, uint32_t stop,
                                XlProc* proc) {
  std::array<uint8_t, 2 * kTextPiece> piece{};
  uint32_t i = from;
  while (i < stop) {
    const uint32_t n = std::min(stop - i, kTextPiece);
    // i + n <= r.length: the piece is in the record.
    SeekToOffset(r.text + 2 * i, proc);
    MyXRead(nullptr, std::span<uint8_t>(piece.data(), 2 * n), 2 * n, proc);
    for (uint32_t k = 0; k < n; ++k) {
      const uint32_t unit = piece[2 * k] | uint32_t{piece[2 * k + 1]} << 8;
      XLOutputCharWithCharSet(kCharsetUnicode, unit, proc);
    }
    i += n;
  }
  return i;
}

// The run at r->runs, read through a cursor over the record's bytes from
// there to its end. False, nothing read, when the record holds no whole run
// there: the text behind keeps its font.
bool ReadRun(RichTextRecord* r, uint32_t* start, uint16_t* font, XlProc* proc) {
  RecCursor rest{proc->Data.RecordId, 0, r->runs < r->end ? r->end - r->runs : 0, r->runs};
  const uint32_t size = r->biff8 ? kRunSize8 : kRunSize5;
  if (rest.left < size) return false;
  SeekToOffset(r->runs, proc);
  std::array<uint8_t, kRunSize8> run{};
  if (GetRecBytes(&rest, std::span<uint8_t>(run.data(), size), proc) == kRecShort) {
    return false;  // not reached: the whole run was there
  }
  // BIFF8: first character and font are words; BIFF5: bytes.
  *start = r->biff8 ? uint32_t{run[0]} | uint32_t{run[1]} << 8 : run[0];
  *font = r->biff8 ? static_cast<uint16_t>(run[2] | run[3] << 8) : run[1];
  r->runs += size;
  return true;
}

}  // namespace

uint16_t DoXLRString(XlProc* proc) {
  XlData& d = proc->Data;
  ReadCellStyle(false, proc);
  SoBeginTextCell(kCellStyleAndFormat, d.CellXfIndex | kStyleTag, d.CellFormatIndex | kFormatTag,
                  proc);
  // A record cut short before its length: an empty text, the cell is still
  // sent.
  uint16_t declared = 0;
  if (GetCellU16(&declared, proc) == kRecShort) declared = 0;
  RichTextRecord r{};
  r.biff8 = proc->Work.BiffVersion == kVersionBiff8;
  r.width = 1;
  if (r.biff8) {
    // Before the option byte: 8-bit characters (the record holds none).
    uint8_t options = 0;
    if (GetCellU8(&options, proc) == kRecShort) options = 0;
    if ((options & kWideCharacters) != 0) r.width = 2;
    SoSetCharset(kCharsetUnicode, proc);
  }
  r.text = MyTell(nullptr, proc);
  r.end = r.text + d.RecordLength;
  r.length = std::min<uint32_t>(declared, d.RecordLength / r.width);
  // Behind the run count: a byte in BIFF5, a word in BIFF8.
  r.runs = r.text + r.length * r.width + (r.biff8 ? 2 : 1);

  // The characters in front of a run's start are in the font in force
  // before it: font 0 until the first run.
  uint16_t font = 0;
  uint32_t i = 0;
  while (i < r.length) {
    uint32_t start = r.length;
    uint16_t run_font = font;
    if (!ReadRun(&r, &start, &run_font, proc)) {
      start = r.length;  // no run left: the rest of the text is in `font`
      run_font = font;
    }
    const uint32_t stop = std::min(start, r.length);
    if (r.width == 2) {
      i = SendWideCharactersUpTo(r, i, stop, proc);
    } else {
      const uint32_t charset = r.biff8 ? kCharsetUnicode : TextRunFontCharset(font, proc);
      i = SendCharactersUpTo(r, i, stop, charset, proc);
    }
    font = run_font;
    SelectTextRunFont(font, r.biff8, proc);
  }
  SoEmitControl(kControlEndOfText, proc);
  SeekToOffset(r.end, proc);
  d.RecordLength = 0;
  return 1;
}

}  // namespace xl
