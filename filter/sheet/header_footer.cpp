// The HEADER and FOOTER records: finding the record, reading its string and
// framing the definition. The parts themselves, from the &-codes, are in
// header_footer_codes.cpp.
//
// XlProc fields read: HeaderRecordOffset, FooterRecordOffset, BiffVersion,
// WorkbookCharset, FileHandle (through the reader). Written:
// HeaderFooterCount, HeaderFooterPending.
#include "filter/sheet/header_footer.h"

#include <algorithm>

#include "core/common/so_codes.h"
#include "filter/format/charsets.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint8_t kWideUnits = 0x01;

// The next byte of a record's data while `*left` bytes of it remain, or -1
// at the end of the record or of the data. Its own bound, not GetRecU8: a
// text cut by the end of the data ends there, where GetRecU8 would deliver
// 0xFF characters.
int32_t TakeByte(uint32_t* left, XlProc* proc) {
  if (*left == 0) return kEndOfData;
  --*left;
  return xlgetc(nullptr, proc);
}

// BIFF5: `count` bytes of the workbook's code page. A lead byte of a
// double-byte set takes the byte after it as its trail byte; the pair counts
// as two bytes of the count. A lead byte with no byte after it goes alone.
void ReadByteChars(uint32_t count, uint32_t left, XlProc* proc, HeaderFooterChars* out) {
  const uint32_t charset = proc->Work.WorkbookCharset;
  left = std::min(left, count);
  while (out->count < kHeaderFooterMaxChars) {
    const int32_t byte = TakeByte(&left, proc);
    if (byte == kEndOfData) return;
    uint32_t character = static_cast<uint32_t>(byte);
    if (XLIsLeadByte(charset, character) != 0) {
      const int32_t trail = TakeByte(&left, proc);
      if (trail != kEndOfData) character = (character << 8) | static_cast<uint32_t>(trail);
    }
    out->chars[out->count++] = static_cast<uint16_t>(character);
  }
}

// BIFF8: `count` characters of one byte or, when the option byte says so,
// of two (little-endian).
void ReadUnitChars(uint32_t count, bool wide, uint32_t left, XlProc* proc, HeaderFooterChars* out) {
  count = std::min(count, left / (wide ? 2u : 1u));
  while (out->count < count) {
    const int32_t low = TakeByte(&left, proc);
    if (low == kEndOfData) return;
    uint32_t unit = static_cast<uint32_t>(low);
    if (wide) {
      const int32_t high = TakeByte(&left, proc);
      if (high == kEndOfData) return;
      unit |= static_cast<uint32_t>(high) << 8;
    }
    out->chars[out->count++] = static_cast<uint16_t>(unit);
  }
}

}  // namespace

HeaderFooterInfo MakeHeaderFooterInfo(uint16_t kind) {
  HeaderFooterInfo info{};
  info[0] = kind == kHeaderKind ? 8 : 4;
  info[5] = 9;
  info[6] = 33;
  return info;
}

HeaderFooterPartInfo MakeHeaderFooterPartInfo() {
  HeaderFooterPartInfo info{};
  constexpr std::array<uint32_t, 7> kLead = {4, 0, 33, 33, 0, 0, 6};
  std::copy(kLead.begin(), kLead.end(), info.begin());
  info[18] = 4;
  return info;
}

void ReadHeaderFooterChars(uint32_t length, XlProc* proc, HeaderFooterChars* out) {
  out->count = 0;
  uint32_t left = length;
  if (proc->Work.BiffVersion == kVersionBiff8) {
    // Only the count's low byte counts: a header holds at most 255 characters.
    const int32_t count = TakeByte(&left, proc);
    const int32_t high = TakeByte(&left, proc);
    const int32_t options = TakeByte(&left, proc);
    if (count == kEndOfData || high == kEndOfData || options == kEndOfData) return;
    ReadUnitChars(static_cast<uint32_t>(count), (options & kWideUnits) != 0, left, proc, out);
    return;
  }
  const int32_t count = TakeByte(&left, proc);
  if (count == kEndOfData) return;
  ReadByteChars(static_cast<uint32_t>(count), left, proc, out);
}

void ParseHeaderFooter(uint16_t kind, BlockFile*, XlProc* proc) {
  if (kind != kHeaderKind && kind != kFooterKind) return;
  XlData& d = proc->Data;
  const bool header = kind == kHeaderKind;
  const uint32_t back = MyTell(nullptr, proc);
  SeekToOffset(header ? d.HeaderRecordOffset : d.FooterRecordOffset, proc);
  RecCursor record{};
  OpenRecord(&record, proc);
  const uint16_t length = record.length;
  if (record.id != (header ? rec::kHeader : rec::kFooter) || length == 0) {
    d.HeaderFooterPending &= static_cast<uint16_t>(~(header ? kHeaderPending : kFooterPending));
    SeekToOffset(back, proc);
    return;
  }
  HeaderFooterChars text;
  ReadHeaderFooterChars(length, proc, &text);
  SeekToOffset(back, proc);

  d.HeaderFooterCount = static_cast<uint16_t>(d.HeaderFooterCount + 1);
  const uint32_t n = d.HeaderFooterCount;
  const HeaderFooterInfo info = MakeHeaderFooterInfo(kind);
  SoDefineHeaderFooter(header ? kDefineHeader : kDefineFooter, n, info.data(), proc);
  SoSetHeaderFooterId(0, kHeaderFooterIdBase + n, n, proc);
  SoOpenTag(kHeaderFooterTag, kHeaderFooterIdBase + n, nullptr, proc);
  SendHeaderFooterParts(std::span<const uint16_t>(text.chars.data(), text.count),
                        header ? kHeaderPartBase : kFooterPartBase, proc);
  SoCloseTag(kHeaderFooterTag, kHeaderFooterIdBase + n, proc);
}

}  // namespace xl
