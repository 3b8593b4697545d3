// Decoding of the filter's text to UTF-8: UTF-16 by hand, code pages with iconv.
#include "host/trace_text.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

#include "filter/tables/code_pages.h"

namespace host {
namespace {

// U+FFFD, already encoded as UTF-8.
constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Writes one to four bytes: 0x20AC becomes E2 82 AC. Surrogates and values above 0x10FFFF have no
// UTF-8 form and become U+FFFD, which is also how an unpaired surrogate from Utf16ToUtf8 ends up.
void AppendUtf8(std::string* out, uint32_t code) {
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    out->append(kReplacement);
  } else if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (code >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

std::string Utf16ToUtf8(std::span<const uint32_t> units) {
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const uint32_t unit = units[i] & 0xFFFF;
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size()) {
      const uint32_t low = units[i + 1] & 0xFFFF;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step of i then
        // passes over the low half.
        AppendUtf8(&out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    AppendUtf8(&out, unit);
  }
  return out;
}

std::string AsciiOnly(const std::vector<char>& bytes) {
  std::string out;
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) < 0x80)
      out.push_back(c);
    else
      out.append(kReplacement);
  }
  return out;
}

std::string CodePageToUtf8(uint32_t code_page, const std::vector<char>& bytes) {
  if (code_page == 65001) return std::string(bytes.begin(), bytes.end());
  iconv_t cd = iconv_open("UTF-8", CharsetIconvName(code_page).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return AsciiOnly(bytes);
  std::string out;
  std::vector<char> input = bytes;
  char* in = input.data();
  std::size_t in_left = input.size();
  char buffer[256];
  while (in_left > 0) {
    char* to = buffer;
    std::size_t to_left = sizeof buffer;
    const std::size_t rc = iconv(cd, &in, &in_left, &to, &to_left);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out.append(kReplacement);  // a byte the code page does not map, or a cut pair
      ++in;
      --in_left;
    }
  }
  char* to = buffer;
  std::size_t to_left = sizeof buffer;
  iconv(cd, nullptr, nullptr, &to, &to_left);  // a letter held back for a combining mark
  out.append(buffer, static_cast<std::size_t>(to - buffer));
  iconv_close(cd);
  return out;
}

// One SoEmitChar character of a code page, decoded on its own: its byte, or
// the two bytes of a double-byte pair. A character that does not convert
// whole (a lead byte sent without its trail byte, a byte the code page does
// not map) is U+FFFD.
void AppendCharacter(iconv_t cd, uint32_t code, std::string* out) {
  char bytes[2];
  std::size_t count = 0;
  if (code > 0xFF) bytes[count++] = static_cast<char>((code >> 8) & 0xFF);  // lead byte
  bytes[count++] = static_cast<char>(code & 0xFF);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  char* in = bytes;
  std::size_t in_left = count;
  char buffer[16];
  char* to = buffer;
  std::size_t to_left = sizeof buffer;
  if (iconv(cd, &in, &in_left, &to, &to_left) == static_cast<std::size_t>(-1) || in_left != 0) {
    out->append(kReplacement);
    return;
  }
  // Code pages with combining marks (1255, 1258) hold a base letter back
  // until they see what follows: the flush gives it out.
  iconv(cd, nullptr, nullptr, &to, &to_left);
  out->append(buffer, static_cast<std::size_t>(to - buffer));
}

}  // namespace

CharsetInfo CharsetDecode(uint32_t charset) {
  CharsetInfo info;
  if (charset == xl::kCharsetUnicode) {
    info.utf16 = true;
  } else if ((charset & 0xF000FFFF) == 0x10000100 || (charset & 0xF000FFFF) == 0x10000000) {
    info.code_page = (charset >> 16) - 0x1000;
  } else if ((charset & 0x8000FFFF) == 0x80000100) {
    info.code_page = ((charset >> 16) & 0x7FFF) + 10000;
  } else if (charset == xl::kCharsetSymbol) {
    info.code_page = 1252;
  }
  return info;
}

// The Mac pages listed here go by names of their own in iconv; other numbers get the CP prefix, so
// 932 becomes CP932.
std::string CharsetIconvName(uint32_t code_page) {
  switch (code_page) {
    case 10000:
      return "MACINTOSH";
    case 10006:
      return "MACGREEK";
    case 10007:
      return "MACCYRILLIC";
    case 10029:
      return "MACCENTRALEUROPE";
    case 10079:
      return "MACICELAND";
    case 10081:
      return "MACTURKISH";
    default:
      return "CP" + std::to_string(code_page);
  }
}

// The bytes are converted as one run, so a lead byte and a trail byte in neighbouring units form
// one character, unlike in CharsToUtf8.
std::string TextToUtf8(uint32_t charset, std::span<const uint32_t> units) {
  const CharsetInfo info = CharsetDecode(charset);
  if (info.utf16) return Utf16ToUtf8(units);
  std::vector<char> bytes;
  bytes.reserve(units.size());
  for (uint32_t unit : units) bytes.push_back(static_cast<char>(unit & 0xFF));
  return CodePageToUtf8(info.code_page, bytes);
}

std::string CharsToUtf8(uint32_t charset, std::span<const uint32_t> characters) {
  const CharsetInfo info = CharsetDecode(charset);
  if (info.utf16) return Utf16ToUtf8(characters);
  std::vector<char> bytes;
  bytes.reserve(characters.size());
  for (uint32_t code : characters) {
    if (code > 0xFF) bytes.push_back(static_cast<char>((code >> 8) & 0xFF));  // lead byte
    bytes.push_back(static_cast<char>(code & 0xFF));
  }
  // A UTF-8 sequence may be spread over several characters of one byte; decoded one by one, each
  // of those bytes would turn into U+FFFD.
  if (info.code_page == 65001) return CodePageToUtf8(info.code_page, bytes);
  iconv_t cd = iconv_open("UTF-8", CharsetIconvName(info.code_page).c_str());
  // The fallback sees pairs already split into bytes: 0x8140 becomes U+FFFD followed by '@'.
  if (cd == reinterpret_cast<iconv_t>(-1)) return AsciiOnly(bytes);
  // Character by character: two bytes sent as two characters are never read
  // as one double-byte character.
  std::string out;
  for (uint32_t code : characters) AppendCharacter(cd, code, &out);
  iconv_close(cd);
  return out;
}

}  // namespace host
