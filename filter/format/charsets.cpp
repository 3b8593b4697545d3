// Character sets and character output.
//
// The pairs. The XF pass reports every XF's font set; only the double-byte
// sets are kept. The pass runs again at every section start, so the same
// keys arrive again and again: a key that already has a pair is not added a
// second time, since a lookup would only ever find its first pair. The pairs
// grow geometrically, and keys below 65536 (every XF index a record can
// hold) are also entered in a direct index, one byte per key, so the lookup
// made for each text is one load; larger keys are found by a search from the
// first pair.
#include "filter/format/charsets.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "core/common/so_codes.h"
#include "filter/frame/base/so_call.h"
#include "filter/tables/code_pages.h"

namespace xl {
namespace {

constexpr uint32_t kTab = 0x09;
constexpr uint32_t kLineFeed = 0x0A;
constexpr uint32_t kCarriageReturn = 0x0D;

constexpr uint32_t kIndexedKeys = 0x10000;
constexpr uint32_t kFirstIndexSize = 256;
constexpr uint32_t kFirstPairCapacity = 16;

// The place of a double-byte set in kLeadByteRanges, or -1.
int DoubleBytePlace(uint32_t charset) {
  for (std::size_t i = 0; i < kLeadByteRanges.size(); ++i) {
    if (kLeadByteRanges[i].charset == charset) return static_cast<int>(i);
  }
  return -1;
}

bool InRanges(const LeadByteRanges& sets, uint32_t byte) {
  for (uint8_t i = 0; i < sets.count; ++i) {
    if (byte >= sets.ranges[i].first && byte <= sets.ranges[i].last) return true;
  }
  return false;
}

bool IsLead(uint32_t charset, uint32_t byte) {
  const int place = DoubleBytePlace(charset);
  return place >= 0 && InRanges(kLeadByteRanges[static_cast<std::size_t>(place)], byte);
}

// Sends one character that is not a lead byte.
void SendCharacter(uint32_t character, bool drop_carriage_return, XlProc* proc) {
  switch (character) {
    case kTab:
      SoEmitControl(kControlTab, proc);
      return;
    case kLineFeed:
      SoEmitControl(kControlLineBreak, proc);
      return;
    case kCarriageReturn:
      if (drop_carriage_return) return;
      break;
    default:
      break;
  }
  SoEmitChar(character, proc);
}

// Room for one more pair; false when the block cannot grow.
bool RoomForPair(XlWorkState& w) {
  if (w.CharsetPairCount < w.CharsetPairCapacity) return true;
  const std::size_t capacity =
      w.CharsetPairCapacity == 0 ? kFirstPairCapacity : std::size_t{w.CharsetPairCapacity} * 2;
  if (capacity > UINT32_MAX || capacity > SIZE_MAX / sizeof(CharsetPair)) return false;
  void* grown = std::realloc(w.CharsetPairTable, capacity * sizeof(CharsetPair));
  if (grown == nullptr) return false;
  w.CharsetPairTable = static_cast<CharsetPair*>(grown);
  w.CharsetPairCapacity = static_cast<uint32_t>(capacity);
  return true;
}

// The direct index covers `key` (below kIndexedKeys); false when it cannot grow.
bool IndexCovers(uint32_t key, XlWorkState& w) {
  if (key < w.CharsetIndexSize) return true;
  uint32_t size = std::max(w.CharsetIndexSize, kFirstIndexSize);
  while (size <= key) size *= 2;
  size = std::min(size, kIndexedKeys);
  void* grown = std::realloc(w.CharsetIndex, size);
  if (grown == nullptr) return false;
  w.CharsetIndex = static_cast<uint8_t*>(grown);
  std::fill(w.CharsetIndex + w.CharsetIndexSize, w.CharsetIndex + size, uint8_t{0});
  w.CharsetIndexSize = size;
  return true;
}

// The first pair of a key at or above kIndexedKeys.
const CharsetPair* SearchPairs(uint32_t key, const XlWorkState& w) {
  for (uint32_t i = 0; i < w.CharsetPairCount; ++i) {
    if (w.CharsetPairTable[i].key == key) return &w.CharsetPairTable[i];
  }
  return nullptr;
}

// Sends an 8-bit text in `charset`; see XLOutputByteText.
uint32_t SendByteText(uint32_t charset, std::span<const uint8_t> text, uint32_t stop,
                      bool drop_carriage_return, XlProc* proc) {
  const std::size_t end = std::min<std::size_t>(stop, text.size());
  const int place = DoubleBytePlace(charset);
  std::size_t i = 0;
  while (i < end) {
    const uint8_t byte = text[i];
    if (place >= 0 && InRanges(kLeadByteRanges[static_cast<std::size_t>(place)], byte)) {
      if (i + 1 < text.size()) {
        SoEmitChar(uint32_t{byte} << 8 | text[i + 1], proc);
        i += 2;
      } else {
        SoEmitChar(byte, proc);  // a lead byte with no trail byte in the text
        i += 1;
      }
      continue;
    }
    SendCharacter(byte, drop_carriage_return, proc);
    i += 1;
  }
  return static_cast<uint32_t>(i);
}

}  // namespace

uint32_t HostCharsetOfCodePage(uint16_t code_page) {
  for (const CodePageCharset& entry : kCodePageCharsets) {
    if (entry.code_page == code_page) return entry.charset;
  }
  return SingleByteCharset(code_page);
}

uint32_t EightBitCharsetOfCodePage(uint16_t code_page) {
  for (const CodePageCharset& entry : kCodePageCharsets) {
    if (entry.code_page != code_page) continue;
    return entry.charset == kCharsetUnicode ? 0 : entry.charset;  // 8-bit text is never UTF-16
  }
  for (const uint16_t page : kSingleByteCodePages) {
    if (page == code_page) return SingleByteCharset(code_page);
  }
  return 0;
}

uint32_t HostCharsetOfFontByte(uint8_t byte, uint32_t workbook_charset) {
  for (const FontByteCharset& entry : kFontByteCharsets) {
    if (entry.byte == byte) return entry.charset;
  }
  return workbook_charset;
}

bool IsDoubleByteCharset(uint32_t charset) { return DoubleBytePlace(charset) >= 0; }

uint16_t XLIsLeadByte(uint32_t charset, uint32_t byte) {
  return IsLead(charset, byte & 0xFF) ? 1 : 0;
}

uint16_t XLLeadByte(uint32_t charset, uint32_t character) {
  const uint32_t value = character & 0xFFFF;
  return value <= 0xFF && IsLead(charset, value) ? 1 : 0;
}

void XLCheckCharSet(uint32_t key, uint32_t charset, XlProc* proc) {
  const int place = DoubleBytePlace(charset);
  if (place < 0) return;
  XlWorkState& w = proc->Work;
  const bool indexed = key < kIndexedKeys;
  if (indexed) {
    if (!IndexCovers(key, w)) return;
    if (w.CharsetIndex[key] != 0) return;  // the key's first pair decides
  } else if (SearchPairs(key, w) != nullptr) {
    return;
  }
  if (!RoomForPair(w)) return;
  w.CharsetPairTable[w.CharsetPairCount] = CharsetPair{key, charset};
  w.CharsetPairCount += 1;
  if (indexed) w.CharsetIndex[key] = static_cast<uint8_t>(place + 1);
}

uint32_t CharsetOfStyle(uint32_t key, const XlProc* proc) {
  const XlWorkState& w = proc->Work;
  if (w.CharsetPairCount == 0) return 0;
  if (key < kIndexedKeys) {
    if (key >= w.CharsetIndexSize || w.CharsetIndex[key] == 0) return 0;
    return kLeadByteRanges[w.CharsetIndex[key] - 1u].charset;
  }
  const CharsetPair* pair = SearchPairs(key, w);
  return pair != nullptr ? pair->charset : 0;
}

uint16_t XLOutputChar(uint32_t character, XlProc* proc) {
  const uint32_t charset = CharsetOfStyle(proc->Data.TextXfKey, proc);
  if (charset != 0 && XLLeadByte(charset, character) == 1) return 1;
  SendCharacter(character, true, proc);
  return 0;
}

uint16_t XLOutputCharWithCharSet(uint32_t charset, uint32_t character, XlProc* proc) {
  if (XLLeadByte(charset, character) == 1) return 1;
  SendCharacter(character, false, proc);
  return 0;
}

uint32_t XLOutputByteText(std::span<const uint8_t> text, uint32_t stop, XlProc* proc) {
  return SendByteText(CharsetOfStyle(proc->Data.TextXfKey, proc), text, stop, true, proc);
}

uint32_t XLOutputByteTextWithCharSet(uint32_t charset, std::span<const uint8_t> text, uint32_t stop,
                                     XlProc* proc) {
  return SendByteText(charset, text, stop, false, proc);
}

void XLOutputWideText(std::span<const uint16_t> text, XlProc* proc) {
  for (const uint16_t unit : text) {
    if (XLOutputChar(unit, proc) == 1) SoEmitChar(unit, proc);
  }
}

}  // namespace xl
