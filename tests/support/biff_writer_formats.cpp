// Workbook-globals records for BIFF8 fixtures (see biff_writer_formats.h).
#include "tests/support/biff_writer_formats.h"

namespace fixture {

namespace {

constexpr uint16_t kColourAuto = 0x7FFF;
constexpr uint16_t kXfLocked = 0x0001;
constexpr uint16_t kXfStyle = 0x0004;
constexpr uint16_t kXfNoParent = 0x0FFF;
constexpr uint8_t kAlignBottom = 0x20;         // vertical alignment 2 in bits 4-6
constexpr uint8_t kUsedFormat = 0x04;          // used-attribute flag: number format
constexpr uint8_t kUsedFont = 0x08;            // used-attribute flag: font
constexpr uint8_t kStyleXfUsed = 0xF4;         // what style XFs 1 to 14 carry
constexpr uint16_t kFillAutoColours = 0x20C0;  // pattern colour 64, background 65

struct FormatCode {
  uint16_t index;
  std::u16string_view code;
};

// The currency and accounting formats BIFF8 writers store for the US locale.
constexpr FormatCode kStandardFormats[] = {
    {5, u"\"$\"#,##0_);\\(\"$\"#,##0\\)"},
    {6, u"\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)"},
    {7, u"\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)"},
    {8, u"\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)"},
    {42, u"_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)"},
    {41, u"_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"},
    {44, u"_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)"},
    {43, u"_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)"},
};

// Font of each of the style XFs 0 to 14 (the built-in styles' fonts).
constexpr uint16_t kStyleXfFonts[15] = {0, 1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

Record XfRecord(uint16_t font, uint16_t format, uint16_t type_word, uint8_t used) {
  return rec(0x00E0, Cat({U16(font), U16(format), U16(type_word), U8(kAlignBottom), U8(0), U8(0),
                          U8(used), U32(0), U32(0), U16(kFillAutoColours)}));
}

}  // namespace

Record Codepage(uint16_t code_page) { return rec(0x0042, U16(code_page)); }

Record DateMode(bool date1904) { return rec(0x0022, U16(date1904 ? 1 : 0)); }

Record Window1(uint16_t active_tab) {
  return rec(0x003D, Cat({U16(0x0168), U16(0x001E), U16(0x3A98), U16(0x1D4C), U16(0x0038),
                          U16(active_tab), U16(0), U16(1), U16(0x0258)}));
}

Record Font8(std::u16string_view name, uint16_t height, bool bold) {
  // Option bit 0 repeats the weight's bold, as BIFF2 to BIFF4 readers expect.
  return rec(0x0031,
             Cat({U16(height), U16(bold ? 0x0001 : 0), U16(kColourAuto), U16(bold ? 700 : 400),
                  U16(0), U8(0), U8(0), U8(0), U8(0), UniStrShort(name)}));
}

Record Format8(uint16_t index, std::u16string_view code) {
  return rec(0x041E, Cat({U16(index), UniStr(code)}));
}

Record Xf8(uint16_t font, uint16_t format, bool style, uint16_t parent) {
  if (style) {
    return XfRecord(font, format, static_cast<uint16_t>(kXfLocked | kXfStyle | (kXfNoParent << 4)),
                    0);
  }
  const uint8_t used =
      static_cast<uint8_t>((format != 0 ? kUsedFormat : 0) | (font != 0 ? kUsedFont : 0));
  return XfRecord(font, format, static_cast<uint16_t>(kXfLocked | (parent << 4)), used);
}

Record BuiltinStyle(uint16_t xf, uint8_t style_id) {
  return rec(0x0293, Cat({U16(static_cast<uint16_t>(xf | 0x8000)), U8(style_id), U8(0xFF)}));
}

Records StandardFormatting8(const Records& own_formats, const Records& own_xfs) {
  Records out;
  for (int i = 0; i < 4; ++i) out.push_back(Font8(u"Arial"));
  out.push_back(Font8(u"Arial", 200, true));
  for (const FormatCode& f : kStandardFormats) out.push_back(Format8(f.index, f.code));
  // Writers keep the FORMAT records together, in front of the XFs.
  out.insert(out.end(), own_formats.begin(), own_formats.end());
  for (int i = 0; i < 15; ++i) {
    Record xf = Xf8(kStyleXfFonts[i], 0, true);
    if (i > 0) xf.data[9] = kStyleXfUsed;
    out.push_back(std::move(xf));
  }
  out.push_back(Xf8(0, 0, false, 0));
  out.insert(out.end(), own_xfs.begin(), own_xfs.end());
  out.push_back(BuiltinStyle(0, 0));
  return out;
}

}  // namespace fixture
