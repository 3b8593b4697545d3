// The two property-set streams and their mapped sections (property_sets.h).
//
// Output routines: SoOpenTag and SoCloseTag (class 0xA0010004),
// SoSetDocCharset, and those of the values (property_values.h).
// Fields written: PropertyCharset (SectionData), through PropWalk.
#include "filter/props/property_sets.h"

#include <array>
#include <cstdlib>

#include "core/common/so_codes.h"
#include "filter/frame/base/so_call.h"
#include "filter/props/property_list.h"
#include "filter/props/user_properties.h"

namespace xl {

namespace {

// Compared as one little-endian u32, so the stream has to begin with the bytes FE FF 00 00.
constexpr uint32_t kStreamMark = 0x0000FFFE;  // byte order 0xFFFE, version 0
constexpr uint32_t kSectionCountOffset = 24;
constexpr uint32_t kSectionTableOffset = 28;
constexpr uint32_t kSectionEntrySize = 20;  // FMTID and offset

using Fmtid = std::array<uint8_t, 16>;

// clang-format off
constexpr Fmtid kSummaryFmtid{
  0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10, 0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
// Kept in stored byte order, so D5CDD502 begins 02 D5 CD D5 and a section's 16 bytes compare
// directly. Only the first byte tells this one from the user-defined set.
constexpr Fmtid kDocumentSummaryFmtid{
  0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10, 0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};
constexpr Fmtid kUserDefinedFmtid{
  0x05, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10, 0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};

// Property id -> tag; 0 is not sent.
constexpr std::array<uint32_t, 10> kSummaryTags{0, 0, 6, 5, 4, 2, 1, 0, 3, 48};
constexpr std::array<uint32_t, 16> kDocumentSummaryTags{
  0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 60, 61};
// clang-format on

struct SectionRef {
  Fmtid fmtid;
  uint32_t offset;
};

// Owned by the walk that asked for it, which frees `sections` when done; null goes with a count of
// 0.
struct SectionTable {
  SectionRef* sections;
  uint32_t count;
};

// Reads the stream's header and its section table; false (nothing to walk)
// when the first word is wrong or the table cannot be had.
bool ReadSectionTable(PropStream* stream, SectionTable* table, XlProc* proc) {
  table->sections = nullptr;
  table->count = 0;
  PropSeek(stream, 0);
  // A stream of no bytes reads as 0 here and so fails the same test.
  if (sumgetdword(stream, proc) != kStreamMark) return false;
  PropSeek(stream, kSectionCountOffset);
  const uint32_t declared = sumgetdword(stream, proc);
  // The position is 28 after the count is read, just where the table starts. A 100-byte stream
  // leaves 72 bytes, room for 3 sections whatever count it declares.
  const uint32_t room = PropBytesLeft(stream) / kSectionEntrySize;
  const uint32_t count = declared < room ? declared : room;
  // An empty table is a success, kept apart from the null that means a failed allocation.
  if (count == 0) return true;
  table->sections = static_cast<SectionRef*>(std::calloc(count, sizeof(SectionRef)));
  if (table->sections == nullptr) return false;
  table->count = count;
  PropSeek(stream, kSectionTableOffset);
  for (uint32_t i = 0; i < count; ++i) {
    for (uint8_t& byte : table->sections[i].fmtid) byte = mypropgetc(stream, proc);
    table->sections[i].offset = sumgetdword(stream, proc);
  }
  return true;
}

}  // namespace

// Properties are sent in list order, so a string listed before the code page goes out under the
// set left by an earlier section. The size test adds in 64 bits, so a huge offset or size cannot
// wrap past it; a damaged section returns true and the walk goes on to the next.
bool SUMHandleNormalPropertySet(PropWalk* walk, uint32_t start, std::span<const uint32_t> map,
                                XlProc* proc) {
  PropStream* stream = walk->stream;
  PropList list = ReadSectionHeader(stream, start, proc);
  // A size that reaches more than 4 bytes past the end: the section is damaged.
  if (int64_t{start} + list.size - 4 > int64_t{stream->size}) return true;
  if (!ReadPropertyList(stream, start, &list, proc)) return false;
  for (uint32_t i = 0; i < list.count; ++i) {
    const PropEntry& entry = list.entries[i];
    // Guards the index into `map` below. It also comes before the code-page test, so a map needs
    // at least 2 entries for property 1 to be seen.
    if (entry.id >= map.size()) continue;
    if (entry.id == kPropCodePageId) {
      const PropCodePage page = PropCodePageOf(ReadCodePageValue(stream, entry.value_offset, proc));
      *walk->charset = page.charset;
      walk->form = page.form;
      SoSetDocCharset(page.charset, 0, 0, proc);
      continue;
    }
    const uint32_t tag = map[entry.id];
    if (tag == 0) continue;
    // Each value is sought afresh, since the previous one may have left the stream anywhere.
    PropSeek(stream, entry.value_offset);
    // The type is read before the tag opens because the tag word depends on it: type 3 with tag 60
    // gives 0x3003C. The stream is then at the value itself, where SUMHandlePropertyValue starts.
    const uint32_t type = sumgetdword(stream, proc);
    const uint32_t word = PropertyTagWord(type, tag);
    SoOpenTag(kPropertyTagClass, word, &tag, proc);
    // Only ever set here, so one string is enough to keep it true for the rest of the walk.
    if (SUMHandlePropertyValue(stream, type, walk->charset, walk->form, proc))
      walk->charset_sent = true;
    SoCloseTag(kPropertyTagClass, word, proc);
  }
  FreePropertyList(&list);
  return true;
}

int32_t SUMHandleSummaryInformation(PropWalk* walk, XlProc* proc) {
  SectionTable table{};
  if (!ReadSectionTable(walk->stream, &table, proc)) return 1;
  for (uint32_t i = 0; i < table.count; ++i) {
    // The search goes on after a match, so a repeated section is sent again.
    if (table.sections[i].fmtid != kSummaryFmtid) continue;
    // Leaves the loop rather than the function, so the table is still freed; the result stays 0.
    if (!SUMHandleNormalPropertySet(walk, table.sections[i].offset, kSummaryTags, proc)) break;
  }
  std::free(table.sections);
  return 0;
}

int32_t SUMHandleDocumentSummaryInformation(PropWalk* walk, XlProc* proc) {
  SectionTable table{};
  if (!ReadSectionTable(walk->stream, &table, proc)) return 1;
  // Sections go in table order, whatever their offsets, so a code page set by one mapped section
  // is in force for those listed after it.
  for (uint32_t i = 0; i < table.count; ++i) {
    const SectionRef& section = table.sections[i];
    if (section.fmtid == kDocumentSummaryFmtid) {
      if (!SUMHandleNormalPropertySet(walk, section.offset, kDocumentSummaryTags, proc)) break;
    } else if (section.fmtid == kUserDefinedFmtid) {
      if (!SUMHandleUserDefinedSection(walk, section.offset, proc)) break;
    }
  }
  std::free(table.sections);
  return 0;
}

}  // namespace xl
