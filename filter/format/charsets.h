// Character sets and character output.
//
// Every piece of text the host receives is named by a character-set word
// (filter/tables/code_pages.h). Four of those sets are double-byte: a lead
// byte and the byte after it form one character, sent as (lead << 8) | trail.
// The XF pass records, for each cell style whose font uses one of them, the
// pair {XF index, character set}; text written for a style (TextXfKey) is
// then split into characters by that set.
//
// Output of one character, after the lead-byte test:
//   tab 0x09            SoEmitControl(1)
//   line feed 0x0A      SoEmitControl(5)
//   carriage return     dropped when the set comes from the style (XLOutputChar),
//                       SoEmitChar(0x0D) when the caller names the set
//   any other value     SoEmitChar(value)
//
// Bounds. The per-character routines only report a lead byte (result 1) and
// leave the trail byte to the caller. The text routines below take the whole
// text as a span and never read outside it: a lead byte that is the last
// byte of the text is sent alone, as SoEmitChar(lead).
#pragma once

#include <cstdint>
#include <span>

#include "filter/frame/base/xl_proc.h"

namespace xl {

// One recorded cell style of a double-byte character set.
struct CharsetPair {
  uint32_t key;      // XF index of the cell style
  uint32_t charset;  // the double-byte set of the style's font
};

// The word of a code page (single-byte, double-byte, UTF-16 or Mac).
uint32_t HostCharsetOfCodePage(uint16_t code_page);

// The word for the 8-bit text of a BIFF2-5 file whose CODEPAGE record names
// `code_page`: the code page's own for every one code_pages.h lists (the
// single-byte DOS, Windows and Mac pages and the double-byte sets), 0 for
// the others (UTF-16 among them: 8-bit text is never in it), which keep the
// default set.
uint32_t EightBitCharsetOfCodePage(uint16_t code_page);

// The word named by a FONT record's character-set byte; `workbook_charset`
// for a byte the table does not list.
uint32_t HostCharsetOfFontByte(uint8_t byte, uint32_t workbook_charset);

// True for the four double-byte sets (the whole word is compared).
bool IsDoubleByteCharset(uint32_t charset);

// 1 when the low 8 bits of `byte` are a lead byte of `charset`, else 0.
uint16_t XLIsLeadByte(uint32_t charset, uint32_t byte);

// 1 when the low 16 bits of `character` are a lead byte of `charset`, else 0;
// a value above 0xFF is never a lead byte.
uint16_t XLLeadByte(uint32_t charset, uint32_t character);

// Records {key, charset} when `charset` is one of the double-byte sets; the
// XF pass calls it for every XF. A key keeps the set of its first pair; when
// memory cannot be had the pair is not recorded.
void XLCheckCharSet(uint32_t key, uint32_t charset, XlProc* proc);

// The double-byte set recorded for `key` (its first pair), or 0.
uint32_t CharsetOfStyle(uint32_t key, const XlProc* proc);

// One character of text written for the style TextXfKey: 1 (nothing sent)
// when it is a lead byte of the style's double-byte set, else 0 (sent or,
// for a carriage return, dropped). On 1 the caller sends the character
// itself: (lead << 8) | trail for a byte text when a trail byte is there.
uint16_t XLOutputChar(uint32_t character, XlProc* proc);

// The same with the character set given: 1 (nothing sent) for a lead byte
// of `charset`, else 0 (sent; a carriage return goes out as a character).
uint16_t XLOutputCharWithCharSet(uint32_t charset, uint32_t character, XlProc* proc);

// An 8-bit text written for the style TextXfKey, sent whole: characters
// begin at offsets below `stop` (at most text.size()); a pair that begins at
// stop - 1 takes its trail byte from stop when the text has it. A lead byte
// that is the last byte of `text` is sent alone. Returns the bytes consumed:
// stop, or stop + 1 when the last pair crossed it. Nothing outside `text` is
// read.
uint32_t XLOutputByteText(std::span<const uint8_t> text, uint32_t stop, XlProc* proc);
inline uint32_t XLOutputByteText(std::span<const uint8_t> text, XlProc* proc) {
  return XLOutputByteText(text, static_cast<uint32_t>(text.size()), proc);
}

// The same for an 8-bit text whose set the caller gives (font runs, chart
// texts): carriage returns are sent as characters.
uint32_t XLOutputByteTextWithCharSet(uint32_t charset, std::span<const uint8_t> text, uint32_t stop,
                                     XlProc* proc);
inline uint32_t XLOutputByteTextWithCharSet(uint32_t charset, std::span<const uint8_t> text,
                                            XlProc* proc) {
  return XLOutputByteTextWithCharSet(charset, text, static_cast<uint32_t>(text.size()), proc);
}

// A text of 16-bit units written for the style TextXfKey: every unit is one
// character; a unit that XLOutputChar reports as a lead byte goes out as it
// is.
void XLOutputWideText(std::span<const uint16_t> text, XlProc* proc);

}  // namespace xl
