// Style names from the STYLE records.
//
// The STYLE records stand together in the workbook globals; the globals pass
// notes the first one (StyleRecordsOffset) and counts them (StyleCount). The
// first lookup walks at most that many records from the first, stopping at
// the first record of another kind, the end of the data included, and notes
// in StyleRecordIndex, by the 12-bit XF index, where the first STYLE record
// that points at each XF begins: only that record counts. Every lookup then
// reads one record, so the XFs cost one walk of the STYLE records however
// many there are of both. The index (16 KiB) is the instance's and lives
// until MyCloseFile; when it cannot be allocated no name is registered.
//
// Every length is checked against the record that holds it: a field the
// record is too short for, or a name longer than what is left of the
// record, registers nothing. A record that points at another XF is passed
// over by seeking to where its header says it ends.
#include "filter/format/style_names.h"

#include <array>
#include <cstddef>
#include <cstdlib>

#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/code_pages.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint16_t kXfIndexMask = 0x0FFF;
constexpr std::size_t kStyleIndexSize = std::size_t{kXfIndexMask} + 1;
constexpr uint16_t kBuiltInFlag = 0x8000;
constexpr uint8_t kWideCharacters = 0x01;
// A user-defined name has at most 255 characters; a built-in one at most 12
// ("RowLevel_256").
constexpr std::size_t kNameRoom = 255;

using NameBuffer = std::array<uint16_t, kNameRoom>;

// Appends the 8-bit text to the name; returns the new length.
std::size_t AppendText(const char* text, std::size_t length, NameBuffer* name) {
  for (; *text != '\0' && length < name->size(); ++text)
    (*name)[length++] = static_cast<uint8_t>(*text);
  return length;
}

std::size_t AppendDecimal(uint32_t value, std::size_t length, NameBuffer* name) {
  std::array<char, 11> digits{};
  std::size_t n = digits.size() - 1;
  do {
    digits[--n] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && n > 0);
  return AppendText(&digits[n], length, name);
}

// The built-in names by style code; codes 1 and 2 take the outline level
// + 1 behind them.
constexpr std::array<const char*, 8> kBuiltInNames{
    "Normal", "RowLevel_", "ColLevel_", "Comma", "Currency", "Percent", "Comma[0]", "Currency[0]",
};

// The name of a built-in style; false when the record is too short for its
// fields or the code has no name.
bool ReadBuiltInName(RecCursor* cursor, NameBuffer* name, std::size_t* length, XlProc* proc) {
  uint8_t code = 0;
  if (GetRecU8(cursor, &code, proc) != 0 || code >= kBuiltInNames.size()) return false;
  *length = AppendText(kBuiltInNames[code], 0, name);
  if (code == 1 || code == 2) {
    uint8_t level = 0;
    if (GetRecU8(cursor, &level, proc) != 0) return false;
    *length = AppendDecimal(uint32_t{level} + 1, *length, name);
  }
  return true;
}

// The name of a user-defined style. BIFF5 (and earlier): u8 length and one
// byte per character. BIFF8: u16 length in characters, an option byte, then
// 16-bit characters when its bit 0 is set, else one byte per character.
// Bytes are widened to 16 bits unchanged and the name goes out as UTF-16
// all the same: a BIFF5 name reaches the host as the code points of its
// bytes, its own code page's text for ASCII and Latin-1 letters, not for the
// other bytes of that code page (0x80 to 0x9F of code page 1252, say).
bool ReadUserName(RecCursor* cursor, NameBuffer* name, std::size_t* length, XlProc* proc) {
  uint32_t count = 0;
  bool wide = false;
  if (proc->Work.BiffVersion == kVersionBiff8) {
    uint16_t count16 = 0;
    uint8_t options = 0;
    if (GetRecU16(cursor, &count16, proc) != 0 || GetRecU8(cursor, &options, proc) != 0)
      return false;
    count = count16;
    wide = (options & kWideCharacters) != 0;
  } else {
    uint8_t count8 = 0;
    if (GetRecU8(cursor, &count8, proc) != 0) return false;
    count = count8;
  }
  const uint32_t bytes = wide ? count * 2 : count;
  if (count > name->size() || bytes > cursor->left) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t unit = 0;
    if (wide) {
      if (GetRecU16(cursor, &unit, proc) != 0) return false;
    } else {
      uint8_t byte = 0;
      if (GetRecU8(cursor, &byte, proc) != 0) return false;
      unit = byte;
    }
    (*name)[i] = unit;
  }
  *length = count;
  return true;
}

// Walks the STYLE records from StyleRecordsOffset and notes the header
// offset of the first one that points at each XF index (0: none; no STYLE
// record starts at offset 0, where the BOF is). A record too short for its
// XF field is passed over. Null when the index cannot be allocated. The
// reader is left wherever the walk stopped.
uint32_t* BuildStyleIndex(XlProc* proc) {
  auto* index = static_cast<uint32_t*>(std::calloc(kStyleIndexSize, sizeof(uint32_t)));
  if (index == nullptr) return nullptr;
  SeekToOffset(proc->Data.StyleRecordsOffset, proc);
  for (uint32_t i = 0; i < proc->Work.StyleCount; ++i) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id != rec::kStyle) break;
    uint16_t xf_field = 0;
    if (GetRecU16(&cursor, &xf_field, proc) == 0 && index[xf_field & kXfIndexMask] == 0)
      index[xf_field & kXfIndexMask] = cursor.start;
    SeekToOffset(cursor.start + 4 + cursor.length, proc);
  }
  return index;
}

// Registers the name of the STYLE record the index gives for `xf_index`.
// The reader is left wherever the read stopped.
void FindAndRegister(uint32_t xf_index, uint32_t* name_handle, XlProc* proc) {
  XlWorkState& w = proc->Work;
  if (w.StyleRecordIndex == nullptr) w.StyleRecordIndex = BuildStyleIndex(proc);
  if (w.StyleRecordIndex == nullptr || xf_index >= kStyleIndexSize) return;
  const uint32_t offset = w.StyleRecordIndex[xf_index];
  if (offset == 0) return;
  SeekToOffset(offset, proc);
  RecCursor cursor{};
  OpenRecord(&cursor, proc);
  uint16_t xf_field = 0;
  if (GetRecU16(&cursor, &xf_field, proc) != 0) return;
  NameBuffer name{};
  std::size_t length = 0;
  const bool named = (xf_field & kBuiltInFlag) != 0 ? ReadBuiltInName(&cursor, &name, &length, proc)
                                                    : ReadUserName(&cursor, &name, &length, proc);
  if (named)
    SoRegisterString(name.data(), kCharsetUnicode, static_cast<uint32_t>(length), name_handle,
                     proc);
}

}  // namespace

void GetStyleName(uint32_t xf_index, uint32_t* name_handle, XlProc* proc) {
  if (proc->Data.StyleRecordsOffset == 0 || proc->Work.StyleCount == 0) return;
  const uint32_t position = MyTell(nullptr, proc);
  FindAndRegister(xf_index, name_handle, proc);
  SeekToOffset(position, proc);
}

}  // namespace xl
