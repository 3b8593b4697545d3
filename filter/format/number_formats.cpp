// The FORMAT pass of the header phase, the built-in formats, and the
// readers of a currency element's text.
//
// The FORMAT pass can be stopped by the host after every record
// (checkpoint 11) and goes on in the next read call from FormatResumeCount
// (records handled so far, the running index of the BIFF2 to BIFF4 records)
// and FormatResumeOffset (the header of the next record), both in XlData,
// so a saved position carries them.
#include "filter/format/number_formats.h"

#include <algorithm>
#include <array>

#include "core/common/so_checkpoints.h"
#include "filter/format/cell_attributes.h"
#include "filter/format/format_parser.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/default_formats.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

// Option byte bits that the pass reads as 16-bit characters.
constexpr uint8_t kWideCharacterBits = 0x01 | 0x04 | 0x08;

bool IsFormatRecord(uint16_t id) { return id == rec::kFormat2 || id == rec::kFormat; }

// Copies `count` bytes of the record into `buffer`, never more than the
// record holds or the buffer takes, and none past the end of the data;
// returns the bytes copied.
uint32_t ReadRecordBytes(RecCursor* cursor, std::span<uint8_t> buffer, uint32_t count,
                         XlProc* proc) {
  const uint32_t n = std::min({count, cursor->left, static_cast<uint32_t>(buffer.size())});
  uint32_t copied = 0;
  for (; copied < n; ++copied) {
    const int32_t byte = xlgetc(nullptr, proc);
    if (byte == kEndOfData) break;
    buffer[copied] = static_cast<uint8_t>(byte);
  }
  cursor->left -= copied;
  return copied;
}

// One FORMAT record, from after its header: its string goes to the parser
// under `index`, or under the record's own index in BIFF5 and later.
void ReadFormatRecord(RecCursor* cursor, uint16_t index, XlProc* proc) {
  const uint16_t version = proc->Work.BiffVersion;
  uint32_t length = 0;
  bool wide = false;
  if (cursor->id == rec::kFormat) {
    uint16_t own_index = 0;
    if (GetRecU16(cursor, &own_index, proc) != 0) return;
    if (version != kVersionBiff4) index = own_index;
  }
  if (cursor->id == rec::kFormat && version == kVersionBiff8) {
    uint16_t characters = 0;
    uint8_t options = 0;
    if (GetRecU16(cursor, &characters, proc) != 0 || GetRecU8(cursor, &options, proc) != 0) return;
    length = characters;
    wide = (options & kWideCharacterBits) != 0;
  } else {
    uint8_t characters = 0;
    if (GetRecU8(cursor, &characters, proc) != 0) return;
    length = characters;
  }
  // The string with room for its terminator; a longer one is cut to fit.
  // (one 0 byte after 8-bit characters, two after 16-bit ones).
  std::array<uint8_t, kFormatStringRoom> buffer{};
  if (wide) {
    const std::span<uint8_t> room(buffer.data(), buffer.size() - 2);
    const uint32_t bytes = ReadRecordBytes(cursor, room, 2 * length, proc) & ~1u;
    XlParseUnicodeFormatString(index, std::span<const uint8_t>(buffer.data(), bytes), proc);
  } else {
    const std::span<uint8_t> room(buffer.data(), buffer.size() - 1);
    const uint32_t bytes = ReadRecordBytes(cursor, room, length, proc);
    XlParseFormatString(index, std::span<const uint8_t>(buffer.data(), bytes), proc);
  }
}

}  // namespace

int16_t GetFormatInfo(XlProc* proc) {
  XlData& d = proc->Data;
  const uint32_t position = MyTell(nullptr, proc);
  uint16_t k = d.FormatResumeCount;
  // A pass that has started has a resume offset; the count alone would
  // start over when 65536 records wrapped it to 0.
  if (k == 0 && d.FormatResumeOffset == 0) {
    SeekToOffset(d.FormatRecordsOffset, proc);
    d.FormatResumeOffset = d.FormatRecordsOffset;
  } else {
    SeekToOffset(d.FormatResumeOffset, proc);
  }
  int16_t stop = 0;
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (!IsFormatRecord(cursor.id)) {
      // The pass ends at this record's header.
      d.FormatResumeOffset = cursor.start;
      break;
    }
    ReadFormatRecord(&cursor, k, proc);
    SkipRecRest(&cursor, proc);
    d.FormatResumeOffset = MyTell(nullptr, proc);
    stop = static_cast<int16_t>(SoCheckpoint(kCheckpointTableEntry, 0, proc));
    ++k;
    if (stop != 0) break;
  }
  d.FormatResumeCount = k;
  SeekToOffset(position, proc);
  return stop;
}

void InitDefaultXLFormats(XlProc* proc) {
  // Sent in every version, also after BIFF2 to BIFF4 FORMAT records that
  // were numbered 0 to 58 themselves: the host has always been given both.
  for (uint16_t i = 0; i < kDefaultFormatCount; ++i) {
    const DefaultFormatEntry& entry = DefaultFormat[i];
    if (i == kShortDateFormat) {
      SoOpenTag(kNumberFormatTagClass, i | kFormatTag, nullptr, proc);
      SoEmitControl(kFmtShortDate, proc);
      SoCloseTag(kNumberFormatTagClass, 0, proc);
    } else if (entry.wide == 1) {
      XlParseUnicodeFormatString(i, std::span<const uint8_t>(entry.text.data(), 2u * entry.length),
                                 proc);
    } else {
      XlParseFormatString(i, std::span<const uint8_t>(entry.text.data(), entry.length), proc);
    }
  }
}

namespace {

template <class Char>
uint16_t CurrencyText(std::span<const Char> text, uint16_t position, XlProc* proc) {
  // Positions are 16-bit: a longer text is read as its first 65535 characters.
  text = text.first(std::min<std::size_t>(text.size(), 0xFFFF));
  std::size_t pos = position;
  while (pos < text.size() && text[pos] != ']' && text[pos] != '-') SoEmitChar(text[pos++], proc);
  // A locale number follows the "-": passed over, not sent.
  if (pos < text.size() && text[pos] == '-') {
    ++pos;
    while (pos < text.size() && text[pos] != ']') ++pos;
  }
  return static_cast<uint16_t>(std::min(pos, text.size()));
}

}  // namespace

uint16_t ParseOutNewCurrencies(std::span<const uint8_t> text, uint16_t position, XlProc* proc) {
  return CurrencyText(text, position, proc);
}

uint16_t ParseOutNewUnicodeCurrencies(std::span<const uint16_t> text, uint16_t position,
                                      XlProc* proc) {
  return CurrencyText(text, position, proc);
}

}  // namespace xl
