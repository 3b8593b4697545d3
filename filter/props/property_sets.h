// The sections of the two property-set streams, and the tags their
// properties go out under.
//
// Stream (all numbers little-endian):
//   offset   width  content
//   0        u32    0x0000FFFE: byte-order mark, format version 0; anything
//                   else (version 1 included) and the stream is not read
//   4        20     system and class identifiers, passed over
//   24       u32    section count
//   28+20i   16     FMTID of section i, as stored
//   44+20i   u32    offset of section i from the stream's start
// Section: u32 size; u32 property count; per property u32 id and u32 offset
// of its value from the section's start. A value begins with its u32 type.
// Dictionary (property 0 of a user-defined section, no type word): u32 entry
// count; per entry u32 id, u32 name length, the name. The length counts
// bytes with the terminating 0; in a section of code page 1200 it counts
// 16-bit characters and the name is padded to a multiple of 4 bytes.
//
// Sections recognised by FMTID (the first three fields little-endian):
//   F29F85E0-4FF9-1068-AB91-08002B27B3D9  SummaryInformation
//   D5CDD502-2E9C-101B-9397-08002B2CF9AE  DocumentSummaryInformation
//   D5CDD505-2E9C-101B-9397-08002B2CF9AE  user-defined properties
// The SummaryInformation stream is read for the first kind, the
// DocumentSummaryInformation stream for the other two; any other section is
// passed over.
//
// A mapped property goes out as SoOpenTag(0xA0010004, tag word, &tag), its
// value, SoCloseTag(0xA0010004, tag word); the tag word is the tag for a
// string (VT_LPSTR, VT_LPWSTR), else (type << 16) + tag. Tags:
//   SummaryInformation          2 title 6, 3 subject 5, 4 author 4,
//                               5 keywords 2, 6 comments 1, 8 last author 3,
//                               9 revision number 48
//   DocumentSummaryInformation  2 category 16, 14 manager 60, 15 company 61
// No other id is sent. A user-defined property named by the dictionary takes
// the tag 62 + its index in the section's property list and carries its
// name first: SoSetCharset, SoOpenTag(0x201C0000, tag word, &tag), the
// name's characters, SoCloseTag(0x201C0000, -1).
//
// Code page (property 1). In a mapped section it sets `PropertyCharset`
// (SectionData), announced with SoSetDocCharset(charset, 0, 0), for the
// properties after it and the sections that follow; the chart texts read it
// later. A user-defined section's own code page decodes only that section's
// names and values: `PropertyCharset` is given back when the section ends
// and no SoSetDocCharset is sent for it.
//   932, 936, 949, 950     the double-byte sets
//   10000 to 10011         the Mac sets
//   1200                   UTF-16 (strings in 16-bit units)
//   65001                  0x14B00000, the bytes decoded as UTF-8
//   any other              the single-byte form
//
// Damage. Counts are bounded by what the stream can hold (sections by
// (size - 28) / 20, properties by the bytes after the section's header / 8,
// dictionary entries by the bytes left / 8); anything past them would read
// as zeros and send nothing. A mapped section whose size reaches more than 4
// bytes past the stream's end sends nothing; a user-defined section that
// reaches past it sends nothing and ends the stream. A table that cannot be
// allocated ends the stream.
#pragma once

#include <cstdint>
#include <span>

#include "filter/props/property_list.h"

struct XlProc;

namespace xl {

// Walk one stream: 0 when walked, 1 when its first word is wrong or a
// section table cannot be allocated.
int32_t SUMHandleSummaryInformation(PropWalk* walk, XlProc* proc);
int32_t SUMHandleDocumentSummaryInformation(PropWalk* walk, XlProc* proc);

// One section of mapped properties at `start`; ids at or above the map's
// size and ids mapped to 0 are not sent. False when the property list
// cannot be had: the stream's walk ends.
[[nodiscard]] bool SUMHandleNormalPropertySet(PropWalk* walk, uint32_t start,
                                              std::span<const uint32_t> map, XlProc* proc);

}  // namespace xl
