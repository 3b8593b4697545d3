// Directory entry names of a compound file: comparison and conversion.
//
// The format compares names unit by unit after folding to upper case. We
// fold ASCII and Latin-1 letters only; units outside that range compare
// exactly, which is enough for every stream name a workbook reader asks for.
#include "host/cfb.h"

namespace host {

char16_t CfbFoldUnit(char16_t unit) {
  if (unit >= u'a' && unit <= u'z') return static_cast<char16_t>(unit - 0x20);
  if (unit >= 0x00E0 && unit <= 0x00FE && unit != 0x00F7) return static_cast<char16_t>(unit - 0x20);
  if (unit == 0x00FF) return 0x0178;  // y with diaeresis
  if (unit == 0x00B5) return 0x039C;  // micro sign -> Greek capital mu
  return unit;
}

bool CfbNamesEqual(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (CfbFoldUnit(a[i]) != CfbFoldUnit(b[i])) return false;
  return true;
}

std::string CfbNameUtf8(const CfbEntry& entry) {
  std::string text;
  for (uint32_t i = 0; i < entry.name_units; ++i) {
    uint32_t code = entry.name[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < entry.name_units &&
        entry.name[i + 1] >= 0xDC00 && entry.name[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (entry.name[i + 1] - 0xDC00u);
      ++i;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    if (code < 0x80) {
      text.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      text.push_back(static_cast<char>(0xC0 | (code >> 6)));
      text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      text.push_back(static_cast<char>(0xE0 | (code >> 12)));
      text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      text.push_back(static_cast<char>(0xF0 | (code >> 18)));
      text.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return text;
}

}  // namespace host
