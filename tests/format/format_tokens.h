// Number-format definitions as the host receives them, in a short form
// written by hand in the tests.
//
// Each recorded call becomes one token; Text joins them with spaces:
//   {164  {164+50000       SoOpenTag of a definition: the format index and
//                          the section flag, when there is one
//   }                      SoCloseTag of a definition
//   0 # ? . % @ , * E      element codes by their text; General for G
//   ?/? ??/?? ?/8 ...      fraction elements
//   d dd ddd dddd          days; m mm mmm mmmm mmmmm months; min min2
//                          minutes; h hh hours; [h] elapsed hours; s ss
//                          seconds; yy yyyy years; AM/PM; 24h the 24-hour
//                          code; shortdate the element of built-in format 14;
//                          datesep the separator between the parts of a date
//   'x' U+5E74             a literal character (printable ASCII, or by its
//                          code point)
//   color:020000FF         SoSetTextColor
//   op5@164+50000          a condition's SoSetAttribute(128, 5, 0, id)
//   =100  =1.5d            its value: a 32-bit integer (type 13), a double
//                          (type 5)
//   cp11                   SoCheckpoint(11)
// Any other call keeps its full form, so a mismatch shows it whole.
//
// FormatHost runs the parsers against the recording host on an instance
// block of its own, with a palette of `palette_count` entries whose entry i
// is the colour word 0x02000000 + i.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/so_routines.h"
#include "filter/frame/entry_points.h"
#include "host/recording_host.h"
#include "tests/support/filter_run.h"
#include "tests/support/test_instance.h"

namespace format_tokens {

// a followed by b, built by appending (a literal + a temporary trips a
// false warning of the optimiser).
inline std::string Cat2(std::string a, const std::string& b) {
  a += b;
  return a;
}

inline std::string Hex(uint32_t value, int width = 0) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", width, value);
  return text;
}

inline std::string Identifier(uint32_t id) {
  std::string text = std::to_string(id & 0xFFFF);
  if ((id & 0x00FF0000) != 0) text += Cat2("+", Hex(id & 0x00FF0000));
  if ((id & 0xFF000000) != 0x01000000) text += "!untagged";
  return text;
}

inline std::string ElementName(uint32_t code) {
  switch (code) {
    case 0x100:
      return "0";
    case 0x101:
      return "#";
    case 0x102:
      return "?";
    case 0x103:
      return ".";
    case 0x104:
      return "%";
    case 0x105:
      return "@";
    case 0x107:
      return "*";
    case 0x10A:
      return ",";
    case 0x10B:
      return "E";
    case 0x10D:
      return "General";
    case 0x111:
      return "?/?";
    case 0x112:
      return "?\?/??";
    case 0x113:
      return "??\?/??\?";
    case 0x114:
      return "?/2";
    case 0x115:
      return "?/4";
    case 0x116:
      return "?/8";
    case 0x117:
      return "?\?/16";
    case 0x118:
      return "?/10";
    case 0x119:
      return "?\?/100";
    case 0x120:
      return "ddd";
    case 0x121:
      return "dd";
    case 0x122:
      return "d";
    case 0x123:
      return "mm";
    case 0x124:
      return "m";
    case 0x125:
      return "mmmm";
    case 0x126:
      return "mmm";
    case 0x127:
      return "yyyy";
    case 0x128:
      return "yy";
    case 0x129:
      return "hh";
    case 0x12A:
      return "h";
    case 0x12B:
      return "min2";
    case 0x12C:
      return "min";
    case 0x12D:
      return "ss";
    case 0x12E:
      return "s";
    case 0x12F:
      return "AM/PM";
    case 0x130:
      return "datesep";
    case 0x132:
      return "24h";
    case 0x133:
      return "dddd";
    case 0x135:
      return "shortdate";
    case 0x13A:
      return "mmmmm";
    case 0x13C:
      return "[h]";
    default:
      return Cat2("ctl:", Hex(code));
  }
}

inline std::string LiteralText(uint32_t c) {
  if (c >= 0x20 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
  return Cat2("U+", Hex(c, 4));
}

inline void AppendTokens(const host::RecordedCall& call, std::vector<std::string>* out) {
  const auto& w = call.words;
  switch (call.id) {
    case kSoOpenTag:
      if (w[0] == 0xA0100000 && w[2] == 0) return out->push_back(Cat2("{", Identifier(w[1])));
      break;
    case kSoCloseTag:
      if (w[0] == 0xA0100000 && w[1] == 0) return out->push_back("}");
      break;
    case kSoEmitControl:
      return out->push_back(ElementName(w[0]));
    case kSoEmitChar:
      for (uint32_t unit : call.units) out->push_back(LiteralText(unit));
      return;
    case kSoSetTextColor:
      if (w[0] == 0) return out->push_back(Cat2("color:", Hex(w[1], 8)));
      break;
    case kSoSetAttribute:
      if (w[0] == 128 && w[2] == 0)
        return out->push_back(Cat2(Cat2(Cat2("op", std::to_string(w[1])), "@"), Identifier(w[3])));
      break;
    case kSoCellValue:
      if (w[1] == 0 && w[0] == 13 && call.value.size() == 4) {
        int32_t value = 0;
        std::memcpy(&value, call.value.data(), sizeof value);
        return out->push_back(Cat2("=", std::to_string(value)));
      }
      if (w[1] == 0 && w[0] == 5 && call.value.size() == 8) {
        double value = 0;
        std::memcpy(&value, call.value.data(), sizeof value);
        char text[40];
        std::snprintf(text, sizeof text, "=%gd", value);
        return out->push_back(text);
      }
      break;
    case kSoCheckpoint:
      if (w[1] == 0) return out->push_back(Cat2("cp", std::to_string(w[0])));
      break;
    default:
      break;
  }
  out->push_back(testing_support::Brief(call));
}

inline std::string Text(const std::vector<host::RecordedCall>& calls) {
  std::vector<std::string> tokens;
  for (const host::RecordedCall& call : calls) AppendTokens(call, &tokens);
  std::string text;
  for (const std::string& token : tokens) {
    if (!text.empty()) text += ' ';
    text += token;
  }
  return text;
}

// `text` repeated `n` times, separated by spaces.
inline std::string Repeat(const std::string& text, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    if (i != 0) out += ' ';
    out += text;
  }
  return out;
}

struct FormatHost {
  testing_support::TestInstance instance{{}};
  host::Recorder rec;
  XlProc* proc = instance.proc;

  explicit FormatHost(uint16_t palette_count = 8) {
    host::RecorderInit(&rec, {});
    for (uint16_t id = 1; id <= kSoRoutineCount; ++id) {
      if (SoRoutine routine = host::RecorderRoutine(id)) VwSetSoRtn(id, routine, proc);
    }
    VwSetUser(host::RecorderUser1(&rec), host::RecorderUser2(&rec), proc);
    if (palette_count != 0) {
      auto* table = static_cast<uint32_t*>(std::malloc(palette_count * sizeof(uint32_t)));
      for (uint16_t i = 0; i < palette_count; ++i) table[i] = 0x02000000u + i;
      proc->Work.PaletteTable = table;
    }
    proc->Work.PaletteCount = palette_count;
  }
  FormatHost(const FormatHost&) = delete;
  FormatHost& operator=(const FormatHost&) = delete;

  // The calls since the last Take, in the short form.
  std::string Take() {
    host::RecorderFlush(&rec);
    std::string text = Text(rec.parts.back().calls);
    EXPECT_TRUE(rec.errors.empty()) << rec.errors.front();
    host::RecorderBeginPart(&rec, "next");
    return text;
  }
};

}  // namespace format_tokens
