// The property list of one section (property_list.h).
#include "filter/props/property_list.h"

#include <cstdlib>

#include "filter/format/charsets.h"
#include "filter/tables/code_pages.h"

namespace xl {

namespace {
// Parses one property section: ReadSectionHeader yields a bounded count, ReadPropertyList then
// allocates and fills that many entries, and FreePropertyList releases them. Stored value offsets
// count from the stream's start, not the section's, so ReadCodePageValue seeks to them directly.
// The other functions only map code pages and type words.
constexpr uint32_t kPairSize = 8;
constexpr uint16_t kCodePageUtf16 = 1200;
constexpr uint16_t kCodePageUtf8 = 65001;
}  // namespace

PropList ReadSectionHeader(PropStream* stream, uint32_t start, XlProc* proc) {
  PropSeek(stream, start);
  PropList list{};
  list.size = sumgetdword(stream, proc);
  const uint32_t declared = sumgetdword(stream, proc);
  const uint32_t room = PropBytesLeft(stream) / kPairSize;
  // Caps the allocation by what the stream can hold: with 20 bytes left, a declared 1000 becomes
  // 2.
  list.count = declared < room ? declared : room;
  return list;
}

bool ReadPropertyList(PropStream* stream, uint32_t start, PropList* list, XlProc* proc) {
  // Cleared before either early return, so FreePropertyList works after every outcome.
  list->entries = nullptr;
  if (list->count == 0) return true;
  list->entries = static_cast<PropEntry*>(std::calloc(list->count, sizeof(PropEntry)));
  if (list->entries == nullptr) return false;
  // The section header, two dwords, is as long as one pair.
  PropSeek(stream, uint64_t{start} + kPairSize);
  for (uint32_t i = 0; i < list->count; ++i) {
    PropEntry& entry = list->entries[i];
    entry.id = sumgetdword(stream, proc);
    const uint64_t offset = uint64_t{start} + sumgetdword(stream, proc);
    // An offset past the stream reads zeros; keep it there, within 32 bits.
    entry.value_offset = offset < stream->size ? static_cast<uint32_t>(offset) : stream->size;
  }
  return true;
}

void FreePropertyList(PropList* list) {
  std::free(list->entries);
  list->entries = nullptr;
}

PropCodePage PropCodePageOf(uint16_t code_page) {
  if (code_page == kCodePageUtf16) return {kCharsetUnicode, PropText::kUtf16};
  if (code_page == kCodePageUtf8) return {kCharsetUnicode, PropText::kUtf8};
  return {HostCharsetOfCodePage(code_page), PropText::kBytes};
}

uint16_t ReadCodePageValue(PropStream* stream, uint32_t value_offset, XlProc* proc) {
  PropSeek(stream, uint64_t{value_offset} + 4);  // past the type word
  return sumgetword(stream, proc);
}

uint32_t PropertyTagWord(uint32_t type, uint32_t tag) {
  // Strings yield the bare tag; type 3 with tag 5 gives 0x00030005.
  return type == kVtLpstr || type == kVtLpwstr ? tag : (type << 16) + tag;
}

}  // namespace xl
