// The &-codes of a header or footer string, turned into parts, characters,
// fields and character attributes.
//
//   &L &C &R      a new part: left, centre, right
//   &P &D &T      page number, date, time: SoEmitControl(8, 9, 10)
//   &A            the sheet name
//   &F            the file's name (host info 3)
//   &Z            the directory of the file's full path (host info 6), up to
//                 and including the last '/'; &Z&F the full path itself;
//                 &Z before '&' and another letter sends nothing
//   &B &U &E &S   bold, underline, double underline, strikethrough (toggles)
//   &X &Y         superscript, subscript (toggles, each of its own)
//   &0 to &9      font size in points, at most three digits (more are
//                 passed over): SoSetFontSize(2 x size)
//   &"name"       font name: passed over
//   &&            a literal '&'
//   & + other     nothing (&N, &I, &G, &K, lower-case letters, ...)
//
// Text before the first &L, &C or &R goes to a centre part. A line feed is
// a line break, SoEmitControl(5); every other character goes out as it
// stands, without a character set of its own. Look-aheads never pass the end
// of the string: an '&' that ends it sends nothing, a font name without its
// closing quotation mark ends there.
//
// XlProc fields read: SheetName, SheetNameLength, FileHandle.
#include <algorithm>
#include <array>
#include <cstring>

#include "core/common/so_attributes.h"
#include "core/common/so_codes.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/sheet/header_footer.h"
#include "filter/tables/palettes.h"

namespace xl {
namespace {

constexpr uint32_t kSizeDigits = 3;

// The toggled character attributes, by code letter, with the attribute
// number the host knows them by.
struct Toggle {
  uint16_t letter;
  uint32_t attribute;
};
constexpr std::array<Toggle, 6> kToggles = {{
    {'B', kSoCharBold},
    {'U', kSoCharUnderline},
    {'E', kSoCharDoubleUnderline},
    {'S', kSoCharStrikeout},
    {'X', kSoCharSuperscript},
    {'Y', kSoCharSubscript},
}};

// The answer buffer for the host's file name and path: the interface sizes
// it at kBlockInfoTextSize; it is taken larger so that a host writing a long
// name still writes inside it.
constexpr uint32_t kFileTextSize = kBlockInfoTextSize > 1024 ? kBlockInfoTextSize : 1024;
using FileText = std::array<char, kFileTextSize>;

struct PartState {
  uint32_t part_id;
  bool open;
  std::array<bool, kToggles.size()> on;
};

// A string being read: its characters and the next one to read.
struct Cursor {
  std::span<const uint16_t> chars;
  std::size_t next;
};

bool AtEnd(const Cursor& c) { return c.next >= c.chars.size(); }
// The character `ahead` places after the next one, or 0 past the end.
uint16_t Peek(const Cursor& c, std::size_t ahead) {
  return c.next + ahead < c.chars.size() ? c.chars[c.next + ahead] : 0;
}

bool IsDigit(uint16_t c) { return c >= '0' && c <= '9'; }
bool IsLetter(uint16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void OpenPart(uint32_t alignment, PartState* state, XlProc* proc) {
  const HeaderFooterPartInfo info = MakeHeaderFooterPartInfo();
  SoDefineHeaderFooterPart(0, state->part_id, info.data(), proc);
  SoOpenTag(kHeaderFooterPartTag, state->part_id, nullptr, proc);
  SoSetAttribute(kSoAttrTextColour, 0, kBlack, 0, proc);
  SoSetAttribute(kSoAttrAlignment, alignment, 0, 0, proc);
  state->open = true;
}

void ClosePart(PartState* state, XlProc* proc) {
  SoCloseTag(kHeaderFooterPartTag, state->part_id, proc);
  SoEmitControl(kControlEndOfText, proc);
  state->open = false;
}

void OpenDefaultPart(PartState* state, XlProc* proc) {
  if (!state->open) OpenPart(kSoAlignCentre, state, proc);
}

// The host's file name (info 3) or full path (info 6) into `text`, always
// zero-terminated; empty when the host has no answer. Returns its length.
std::size_t AskFileText(uint32_t code, FileText* text, XlProc* proc) {
  text->fill('\0');
  BlockFile* file = proc->Work.FileHandle;
  if (file == nullptr || file->info == nullptr) return 0;
  const int32_t result = file->info(file, code, text->data());
  text->back() = '\0';
  if (result != 0) return 0;
  return std::strlen(text->data());
}

void SendBytes(const char* bytes, std::size_t count, XlProc* proc) {
  for (std::size_t i = 0; i < count; ++i) SoEmitChar(static_cast<uint8_t>(bytes[i]), proc);
}

void SendSheetName(XlProc* proc) {
  const XlWorkState& w = proc->Work;
  const uint32_t length = std::min<uint32_t>(w.SheetNameLength, kSheetNameMax);
  for (uint32_t i = 0; i < length; ++i) SoEmitChar(w.SheetName[i], proc);
}

void SendFileName(XlProc* proc) {
  FileText text;
  const std::size_t length = AskFileText(kBlockInfoFileName, &text, proc);
  SendBytes(text.data(), length, proc);
}

// &Z: the full path when &F follows (and the &F is taken), nothing when an
// '&' and another letter follow (they stay), else the path's directory.
void SendPath(Cursor* c, XlProc* proc) {
  const bool code_follows = Peek(*c, 0) == '&' && c->next + 1 < c->chars.size();
  if (code_follows && Peek(*c, 1) == 'F') {
    c->next += 2;
    FileText text;
    SendBytes(text.data(), AskFileText(kBlockInfoFullPath, &text, proc), proc);
    return;
  }
  if (code_follows && IsLetter(Peek(*c, 1))) return;
  FileText text;
  const std::size_t length = AskFileText(kBlockInfoFullPath, &text, proc);
  std::size_t directory = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] == '/') directory = i + 1;
  }
  SendBytes(text.data(), directory, proc);
}

// &0 to &9: the first digit and at most two more form the size in points;
// digits beyond them are passed over.
void SendFontSize(uint16_t first, Cursor* c, XlProc* proc) {
  uint32_t points = first - '0';
  uint32_t taken = 1;
  while (!AtEnd(*c) && IsDigit(Peek(*c, 0))) {
    if (taken < kSizeDigits) {
      points = points * 10 + (Peek(*c, 0) - '0');
      ++taken;
    }
    ++c->next;
  }
  SoSetFontSize(2 * points, proc);
}

// &": the font name up to and including the closing quotation mark.
void SkipFontName(Cursor* c) {
  while (!AtEnd(*c)) {
    if (c->chars[c->next++] == '"') return;
  }
}

bool SendToggle(uint16_t letter, PartState* state, XlProc* proc) {
  for (std::size_t i = 0; i < kToggles.size(); ++i) {
    if (kToggles[i].letter != letter) continue;
    state->on[i] = !state->on[i];
    SoSetAttribute(kSoAttrCharacter, kToggles[i].attribute, state->on[i] ? 1 : 0, 0, proc);
    return true;
  }
  return false;
}

void SendCode(uint16_t letter, Cursor* c, PartState* state, XlProc* proc) {
  if (letter == 'L' || letter == 'C' || letter == 'R') {
    if (state->open) {
      ClosePart(state, proc);
      ++state->part_id;
    }
    OpenPart(letter == 'L'   ? kSoAlignLeft
             : letter == 'C' ? kSoAlignCentre
                             : kSoAlignRight,
             state, proc);
    return;
  }
  OpenDefaultPart(state, proc);
  if (SendToggle(letter, state, proc)) return;
  if (IsDigit(letter)) {
    SendFontSize(letter, c, proc);
    return;
  }
  switch (letter) {
    case 'P':
      SoEmitControl(kControlPage, proc);
      return;
    case 'D':
      SoEmitControl(kControlDate, proc);
      return;
    case 'T':
      SoEmitControl(kControlTime, proc);
      return;
    case 'A':
      SendSheetName(proc);
      return;
    case 'F':
      SendFileName(proc);
      return;
    case 'Z':
      SendPath(c, proc);
      return;
    case '"':
      SkipFontName(c);
      return;
    case '&':
      SoEmitChar('&', proc);
      return;
    default:
      return;
  }
}

}  // namespace

void SendHeaderFooterParts(std::span<const uint16_t> chars, uint32_t part_base, XlProc* proc) {
  PartState state{part_base, false, {}};
  Cursor c{chars, 0};
  while (!AtEnd(c)) {
    const uint16_t character = c.chars[c.next++];
    if (character != '&') {
      OpenDefaultPart(&state, proc);
      if (character == '\n') {
        SoEmitControl(kControlLineBreak, proc);
      } else {
        SoEmitChar(character, proc);
      }
      continue;
    }
    if (AtEnd(c)) break;
    SendCode(c.chars[c.next++], &c, &state, proc);
  }
  if (state.open) ClosePart(&state, proc);
}

}  // namespace xl
