// Text the filter hands over, decoded to UTF-8 from the host character set
// it named.
//
//   0x14B00000                      UTF-16 code units (surrogate pairs joined)
//   0x10000000 | (cp << 16) | 0x100 (that is (0x1000 + cp) << 16 | 0x100)
//                                   Windows code page cp, through iconv
//   0x80000000 | ((cp - 10000) << 16) | 0x100
//                                   Mac code page cp, through iconv
//   0x20000100                      symbol: the bytes as code page 1252
//   0x00030100 and anything else    code page 1252
//
// A character of SoEmitChar in a code-page charset is one byte, or a
// double-byte pair as lead << 8 | trail; CharsToUtf8 decodes each character
// on its own, so a lead byte sent without its trail byte (and the trail byte
// sent after it) is no double-byte character. What iconv cannot convert
// becomes U+FFFD; a code page iconv does not know is read as ASCII with
// U+FFFD for the rest.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace host {

// The Windows or Mac code page of `charset` (1252 when it names none), and
// whether it is UTF-16.
struct CharsetInfo {
  bool utf16 = false;
  uint32_t code_page = 1252;
};
CharsetInfo CharsetDecode(uint32_t charset);

// The iconv name of a code page ("CP1252", "MACINTOSH", ...).
std::string CharsetIconvName(uint32_t code_page);

// Decodes code units (bytes, or UTF-16 units for 0x14B00000) to UTF-8.
std::string TextToUtf8(uint32_t charset, std::span<const uint32_t> units);

// Decodes SoEmitChar characters (bytes, double-byte pairs or UTF-16 units),
// a code page's characters one by one.
std::string CharsToUtf8(uint32_t charset, std::span<const uint32_t> characters);

}  // namespace host
