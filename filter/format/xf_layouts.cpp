// Reading the XF layouts (see xf_layouts.h). The record's bytes, as many as
// the layout has and the record holds, are taken into a zeroed buffer first,
// so a short record reads as one whose missing bytes are 0.
#include "filter/format/xf_layouts.h"

#include "filter/tables/biff_versions.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

// Turns an XF record of whichever version into one XfFields. XfLayoutOf picks the layout from the
// record id and the file version, ReadXfFields copies the record's bytes into a fixed buffer, and
// the decoder of that layout cuts its bit fields out of them. The decoders read only the buffer,
// so they cannot run past the record and have no failure to report. A field that a layout lacks
// keeps the 0 it was initialised with.
constexpr uint32_t kLongestLayout = 20;
using XfBytes = std::array<uint8_t, kLongestLayout>;

// The result bounds the read loop in ReadXfFields, which stores without a check of its own, so no
// layout may answer more than kLongestLayout. The final 0 is reached only by a value outside the
// enumeration, for which no bytes are then read.
constexpr uint32_t LayoutSize(XfLayout layout) {
  switch (layout) {
    case XfLayout::kBiff2:
      return 4;
    case XfLayout::kBiff3:
    case XfLayout::kBiff4:
      return 12;
    case XfLayout::kBiff5:
      return 16;
    case XfLayout::kBiff8:
      return 20;
  }
  return 0;
}

// `at + 1` must lie inside the buffer. The highest offset in use is 18, the BIFF8 colour word,
// which ends on byte 19, the last one.
uint32_t U16At(const XfBytes& b, uint32_t at) { return b[at] | uint32_t{b[at + 1]} << 8; }
uint32_t U32At(const XfBytes& b, uint32_t at) { return U16At(b, at) | U16At(b, at + 2) << 16; }
// Shifts before masking, so the result starts at bit 0: Bits(0x1234, 4, 12) is 0x123. `count` must
// stay below 32, as a shift by the full width is undefined.
constexpr uint32_t Bits(uint32_t value, uint32_t first, uint32_t count) {
  return value >> first & ((1u << count) - 1);
}
constexpr bool Bit(uint32_t value, uint32_t bit) { return (value >> bit & 1u) != 0; }

// Bit 0 locked, 1 hidden, 2 style XF: the protection word of BIFF3 and later.
void Protection(uint32_t word, XfFields* f) {
  f->locked = Bit(word, 0);
  f->hidden = Bit(word, 1);
  f->style_flag = Bit(word, 2);
}

// Fill word and the two border words of BIFF3 and BIFF4.
void Fill34(const XfBytes& b, XfFields* f) {
  // A fill word of 0x4941 splits into pattern 1, pattern colour 5 and background colour 9.
  const uint32_t fill = U16At(b, 6);
  f->pattern = Bits(fill, 0, 6);
  f->pattern_color = Bits(fill, 6, 5);
  f->background_color = Bits(fill, 11, 5);
  const uint32_t top_left = U16At(b, 8);
  const uint32_t bottom_right = U16At(b, 10);
  f->sides[kSideTop] = {Bits(top_left, 0, 3), Bits(top_left, 3, 5)};
  f->sides[kSideLeft] = {Bits(top_left, 8, 3), Bits(top_left, 11, 5)};
  f->sides[kSideBottom] = {Bits(bottom_right, 0, 3), Bits(bottom_right, 3, 5)};
  f->sides[kSideRight] = {Bits(bottom_right, 8, 3), Bits(bottom_right, 11, 5)};
}

void Decode2(const XfBytes& b, XfFields* f) {
  f->font = b[0];
  f->format = Bits(b[2], 0, 6);
  // The flags share their byte with the number format: 0x45 is format 5, locked, not hidden.
  f->locked = Bit(b[2], 6);
  f->hidden = Bit(b[2], 7);
  f->horizontal = Bits(b[3], 0, 3);
  // Only the line style is set. The colour index stays 0, and SetPen does not look at it for
  // BIFF2.
  f->sides[kSideLeft].line_style = Bit(b[3], 3) ? 1 : 0;
  f->sides[kSideRight].line_style = Bit(b[3], 4) ? 1 : 0;
  f->sides[kSideTop].line_style = Bit(b[3], 5) ? 1 : 0;
  f->sides[kSideBottom].line_style = Bit(b[3], 6) ? 1 : 0;
  f->shaded = Bit(b[3], 7);
}

void Decode3(const XfBytes& b, XfFields* f) {
  f->font = b[0];
  f->format = b[1];
  Protection(U16At(b, 2), f);
  const uint32_t align = U16At(b, 4);
  f->horizontal = Bits(align, 0, 3);
  f->wrap = Bit(align, 3);
  // BIFF3 keeps the parent in the alignment word, where BIFF4 has vertical alignment and
  // orientation, so the two decoders cannot share this step.
  f->parent = Bits(align, 4, 12);
  Fill34(b, f);
}

void Decode4(const XfBytes& b, XfFields* f) {
  f->font = b[0];
  f->format = b[1];
  const uint32_t type = U16At(b, 2);
  Protection(type, f);
  // The parent sits above the protection bits: a type word of 0xFFF5 is locked, not hidden, a
  // style XF, with parent 0xFFF.
  f->parent = Bits(type, 4, 12);
  const uint32_t align = U16At(b, 4);
  f->horizontal = Bits(align, 0, 3);
  f->wrap = Bit(align, 3);
  f->vertical = Bits(align, 4, 2);
  f->orientation = Bits(align, 6, 2);
  Fill34(b, f);
}

// The font, format, type and alignment words that BIFF5 and BIFF8 share;
// only the bits 8-15 of the alignment word differ.
void DecodeHead58(const XfBytes& b, XfFields* f) {
  f->font = U16At(b, 0);
  f->format = U16At(b, 2);
  const uint32_t type = U16At(b, 4);
  Protection(type, f);
  f->parent = Bits(type, 4, 12);
  const uint32_t align = U16At(b, 6);
  f->horizontal = Bits(align, 0, 3);
  f->wrap = Bit(align, 3);
  // Three bits here against two in BIFF4, so values up to 7 can come out.
  f->vertical = Bits(align, 4, 3);
}

void Decode5(const XfBytes& b, XfFields* f) {
  DecodeHead58(b, f);
  f->orientation = Bits(U16At(b, 6), 8, 2);
  const uint32_t colors = U16At(b, 8);
  f->pattern_color = Bits(colors, 0, 7);
  f->background_color = Bits(colors, 7, 7);
  const uint32_t fill_bottom = U16At(b, 10);
  f->pattern = Bits(fill_bottom, 0, 6);
  // The bottom side is packed with the fill pattern, apart from the other three sides, whose
  // styles share the word at offset 12.
  f->sides[kSideBottom] = {Bits(fill_bottom, 6, 3), Bits(fill_bottom, 9, 7)};
  const uint32_t lines = U16At(b, 12);
  const uint32_t side_colors = U16At(b, 14);
  f->sides[kSideTop] = {Bits(lines, 0, 3), Bits(lines, 9, 7)};
  f->sides[kSideLeft] = {Bits(lines, 3, 3), Bits(side_colors, 0, 7)};
  f->sides[kSideRight] = {Bits(lines, 6, 3), Bits(side_colors, 7, 7)};
}

void Decode8(const XfBytes& b, XfFields* f) {
  DecodeHead58(b, f);
  // The same bits hold a two-bit orientation in BIFF5. An alignment word of 0x5A00 gives rotation
  // 90 here, whereas Decode5 would take 2 from it.
  f->rotation = Bits(U16At(b, 6), 8, 8);
  const uint32_t lines = U32At(b, 10);
  const uint32_t more = U32At(b, 14);
  // With `lines` 0x00400001 the left side gets style 1 and colour index 64.
  f->sides[kSideLeft] = {Bits(lines, 0, 4), Bits(lines, 16, 7)};
  f->sides[kSideRight] = {Bits(lines, 4, 4), Bits(lines, 23, 7)};
  // Top and bottom are split over both words: the style comes from the first, the colour from the
  // second.
  f->sides[kSideTop] = {Bits(lines, 8, 4), Bits(more, 0, 7)};
  f->sides[kSideBottom] = {Bits(lines, 12, 4), Bits(more, 7, 7)};
  f->pattern = Bits(more, 26, 6);
  const uint32_t colors = U16At(b, 18);
  f->pattern_color = Bits(colors, 0, 7);
  f->background_color = Bits(colors, 7, 7);
}

}  // namespace

// On false *layout is left unwritten, so the caller must test the result before using it.
bool XfLayoutOf(uint16_t id, uint16_t biff_version, XfLayout* layout) {
  switch (id) {
    case rec::kXf2:
      *layout = XfLayout::kBiff2;
      return true;
    case rec::kXf3:
      *layout = XfLayout::kBiff3;
      return true;
    case rec::kXf4:
      *layout = XfLayout::kBiff4;
      return true;
    // Both versions use this id, so only the file version separates them. Any version other than
    // BIFF8 is read with the 16-byte layout.
    case rec::kXf:
      *layout = biff_version == kVersionBiff8 ? XfLayout::kBiff8 : XfLayout::kBiff5;
      return true;
    default:
      return false;
  }
}

XfFields ReadXfFields(RecCursor* cursor, XfLayout layout, XlProc* proc) {
  XfBytes bytes{};
  const uint32_t size = LayoutSize(layout);
  for (uint32_t i = 0; i < size; ++i) {
    // The first nonzero answer ends the copy. A BIFF8 record of 14 bytes keeps its line styles and
    // the left and right colours, while the pattern and the top and bottom colours come out as 0.
    if (GetRecU8(cursor, &bytes[i], proc) != 0) break;
  }
  XfFields f{};
  switch (layout) {
    case XfLayout::kBiff2:
      Decode2(bytes, &f);
      break;
    case XfLayout::kBiff3:
      Decode3(bytes, &f);
      break;
    case XfLayout::kBiff4:
      Decode4(bytes, &f);
      break;
    case XfLayout::kBiff5:
      Decode5(bytes, &f);
      break;
    case XfLayout::kBiff8:
      Decode8(bytes, &f);
      break;
  }
  return f;
}

}  // namespace xl
