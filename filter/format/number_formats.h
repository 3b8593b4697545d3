// Number formats: the file's FORMAT records and the built-in formats, each
// sent to the host as a number-format definition under the tagged
// identifier (format index OR 0x01000000) that cells and chart labels name.
//
// FORMAT records (little-endian):
//   0x001E  BIFF2, BIFF3: length (u8), 8-bit characters
//   0x041E  BIFF4: a u16 not used, length (u8), 8-bit characters
//   0x041E  BIFF5, BIFF7, chart files: format index (u16), length (u8),
//           8-bit characters
//   0x041E  BIFF8: format index (u16), length in characters (u16), option
//           byte; 16-bit characters when the option byte has 0x01, 0x04 or
//           0x08 set, else 8-bit characters
// The BIFF2 to BIFF4 records carry no index: they are numbered in file
// order from 0. Every read stays inside the record's length, and the next
// record is read from where the record's length says it begins.
#pragma once

#include <cstdint>
#include <span>

#include "core/common/so_codes.h"

struct XlProc;

namespace xl {

// Room for one FORMAT string with its terminator: 4999 8-bit or 2499 16-bit
// characters.
inline constexpr uint32_t kFormatStringRoom = 5000;

// One step of the FORMAT pass, from the resume point in XlData
// (FormatResumeCount, FormatResumeOffset): one definition per FORMAT record,
// each followed by SoCheckpoint(11). Returns the host's answer to the last
// checkpoint: 0 when the FORMAT records are all sent (the pass ended at the
// first record that is not a FORMAT record), else the call stops and the
// next one goes on with the following record. The reader is left where it
// stood.
int16_t GetFormatInfo(XlProc* proc);

// Sends the 59 built-in formats under the indexes 0 to 58.
void InitDefaultXLFormats(XlProc* proc);

// The currency text of a "[$...]" element, from `position` (the character
// after the "$"): the characters up to "]" or "-" are sent with SoEmitChar;
// after "-" (a locale number) nothing more is sent. Returns the position of
// the closing "]", or the text's length when it ends first.
uint16_t ParseOutNewCurrencies(std::span<const uint8_t> text, uint16_t position, XlProc* proc);
// The same over 16-bit characters in host byte order.
uint16_t ParseOutNewUnicodeCurrencies(std::span<const uint16_t> text, uint16_t position,
                                      XlProc* proc);

}  // namespace xl
