// Character-set codes: the 32-bit word by which the host names the encoding
// of a piece of text, for the code pages and font character-set bytes a file
// can name, and the lead bytes of the four East Asian double-byte sets.
//
// The word of a code page cp is 0x10000000 OR (cp << 16), with 0x0100 in the
// low word for single-byte code pages; the double-byte sets and UTF-16 carry
// nothing in the low word. The twelve Mac code pages 10000 to 10011 have a
// family of their own: 0x80000000 OR ((cp - 10000) << 16) OR 0x0100.
#pragma once

#include <array>
#include <cstdint>

namespace xl {

inline constexpr uint32_t kCharsetShiftJis = 0x13A40000;            // code page 932
inline constexpr uint32_t kCharsetSimplifiedChinese = 0x13A80000;   // code page 936
inline constexpr uint32_t kCharsetKorean = 0x13B50000;              // code page 949
inline constexpr uint32_t kCharsetTraditionalChinese = 0x13B60000;  // code page 950
inline constexpr uint32_t kCharsetUnicode = 0x14B00000;             // code page 1200, UTF-16
inline constexpr uint32_t kCharsetSymbol = 0x20000100;
inline constexpr uint32_t kCharsetUnknown = 0x00030100;  // nothing known: the default

inline constexpr uint16_t kFirstMacCodePage = 10000;
inline constexpr uint16_t kMacCodePageCount = 12;

// The code pages whose word is not the single-byte form.
struct CodePageCharset {
  uint16_t code_page;
  uint32_t charset;
};

// clang-format off
inline constexpr std::array<CodePageCharset, 17> kCodePageCharsets{{
  {932,   kCharsetShiftJis},
  {936,   kCharsetSimplifiedChinese},
  {949,   kCharsetKorean},
  {950,   kCharsetTraditionalChinese},
  {1200,  kCharsetUnicode},
  {10000, 0x80000100}, {10001, 0x80010100}, {10002, 0x80020100}, {10003, 0x80030100},
  {10004, 0x80040100}, {10005, 0x80050100}, {10006, 0x80060100}, {10007, 0x80070100},
  {10008, 0x80080100}, {10009, 0x80090100}, {10010, 0x800A0100}, {10011, 0x800B0100},
}};
// clang-format on

// The single-byte code pages whose word the filter gives for the 8-bit text
// of a BIFF2-5 file (CODEPAGE): the DOS and Windows pages. Other code pages
// keep the default set.
// clang-format off
inline constexpr std::array<uint16_t, 25> kSingleByteCodePages{{
  437, 737, 775, 850, 852, 855, 857, 860, 861, 862, 863, 864, 865, 866, 869, 874,
  1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258,
}};
// clang-format on

// The single-byte form of a code page's word.
constexpr uint32_t SingleByteCharset(uint16_t code_page) {
  return 0x10000000u | uint32_t{code_page} << 16 | 0x0100u;
}

inline constexpr uint8_t kFontByteAnsi = 0;

// The character set named by a BIFF5 to BIFF8 FONT record's character-set
// byte; a byte not listed takes the workbook's own character set.
struct FontByteCharset {
  uint8_t byte;
  uint32_t charset;
};

// clang-format off
inline constexpr std::array<FontByteCharset, 7> kFontByteCharsets{{
  {0,   0x14E40100},  // ANSI: code page 1252
  {2,   kCharsetSymbol},
  {128, kCharsetShiftJis},
  {129, kCharsetKorean},
  {134, kCharsetSimplifiedChinese},
  {136, kCharsetTraditionalChinese},
  {255, 0x11B50100},  // OEM: code page 437
}};
// clang-format on

// Inclusive ranges of lead bytes of a double-byte character set; the first
// `count` ranges are used. The filter treats exactly these bytes as lead
// bytes: a byte outside them is one single-byte character, even where a
// code page is known to use a wider range (936: 0xAA to 0xAF and 0xF8 on).
struct ByteRange {
  uint8_t first;
  uint8_t last;
};

struct LeadByteRanges {
  uint32_t charset;
  uint8_t count;
  std::array<ByteRange, 3> ranges;
};

// clang-format off
inline constexpr std::array<LeadByteRanges, 4> kLeadByteRanges{{
  {kCharsetShiftJis,           2, {{{0x81, 0x9F}, {0xE0, 0xFC}, {0, 0}}}},
  {kCharsetSimplifiedChinese,  2, {{{0xA1, 0xA9}, {0xB0, 0xF7}, {0, 0}}}},
  {kCharsetKorean,             3, {{{0xA1, 0xAC}, {0xB0, 0xC8}, {0xCA, 0xFD}}}},
  {kCharsetTraditionalChinese, 2, {{{0xA1, 0xC6}, {0xC9, 0xF9}, {0, 0}}}},
}};
// clang-format on

}  // namespace xl
