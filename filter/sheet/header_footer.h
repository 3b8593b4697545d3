// Page headers and footers: the HEADER (0x0014) and FOOTER (0x0015) records.
//
// Each record holds one string in the &-code language of page headers: &L,
// &C and &R start the left, centre and right part, other codes insert a
// field (page, pages, date, time, file, path, sheet) or switch a character
// attribute. The section start turns each present record into one host
// definition:
//
//   SoDefineHeaderFooter(14 header | 22 footer, n, HeaderFooterInfo)
//   SoSetHeaderFooterId(0, 0x01100000 + n, n)
//   SoOpenTag(0xA0250000, 0x01100000 + n, null)
//     per part: SoDefineHeaderFooterPart(0, part, HeaderFooterPartInfo)
//               SoOpenTag(0xA0260000, part, null)
//               SoSetAttribute(28, 0, 0x02000000, 0)   black text
//               SoSetAttribute(12, alignment, 0, 0)    1 left, 3 centre, 2 right
//               ... characters, fields and attributes ...
//               SoCloseTag(0xA0260000, part), SoEmitControl(13)
//   SoCloseTag(0xA0250000, 0x01100000 + n)
//
// n is HeaderFooterCount after this definition raised it: ids never repeat
// within one open file. Part ids start at 0x11010000 (header) or 0x11020000
// (footer) in every definition and rise by one per further part.
//
// The string layout:
//   BIFF5 and earlier  count (u8), then count bytes in the workbook's code
//                      page; a lead byte of a double-byte set and its trail
//                      byte form one character, (lead << 8) | trail
//   BIFF8              count (u16, low byte used), option byte (bit 0:
//                      16-bit units), then the characters
// The string never reaches beyond its record: a count larger than the record
// holds is cut to what the record holds.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/common/block_file.h"
#include "core/common/so_codes.h"

struct XlProc;

namespace xl {

inline constexpr uint16_t kHeaderKind = 1;
inline constexpr uint16_t kFooterKind = 2;

inline constexpr uint32_t kHeaderFooterIdBase = 0x01100000;
inline constexpr uint32_t kHeaderPartBase = 0x11010000;
inline constexpr uint32_t kFooterPartBase = 0x11020000;

// The records passed by address, as 32-bit words in host byte order.
using HeaderFooterInfo = std::array<uint32_t, 21>;      // 84 bytes
using HeaderFooterPartInfo = std::array<uint32_t, 52>;  // 208 bytes

// Word 0: 8 header, 4 footer; word 5: 9; word 6: 33; the rest 0.
HeaderFooterInfo MakeHeaderFooterInfo(uint16_t kind);
// Words 0 to 6: 4, 0, 33, 33, 0, 0, 6; word 18: 4; the rest 0.
HeaderFooterPartInfo MakeHeaderFooterPartInfo();

// The longest header or footer string, in characters.
inline constexpr uint32_t kHeaderFooterMaxChars = 255;

// One header or footer string as characters: bytes, double-byte pairs or
// 16-bit units.
struct HeaderFooterChars {
  std::array<uint16_t, kHeaderFooterMaxChars> chars;
  uint32_t count;
};

// Reads the string of a HEADER or FOOTER record whose data (`length` bytes)
// starts at the reader's position, in the layout of BiffVersion, never past
// `length` bytes nor the end of the data.
void ReadHeaderFooterChars(uint32_t length, XlProc* proc, HeaderFooterChars* out);

// The parts of one definition: everything between the definition's own tag
// calls, from the string's characters (header_footer_codes.cpp).
void SendHeaderFooterParts(std::span<const uint16_t> chars, uint32_t part_base, XlProc* proc);

// Sends the header (kind 1) or footer (kind 2) of the current section from
// the record at HeaderRecordOffset or FooterRecordOffset. A record that is
// missing, of another id or empty sends nothing and clears its pending bit.
// `file` is not used: the record is read through FileHandle. The reader
// position is kept.
void ParseHeaderFooter(uint16_t kind, BlockFile* file, XlProc* proc);

}  // namespace xl
