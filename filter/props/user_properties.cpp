// The user-defined section (user_properties.h).
//
// Property 0 is the dictionary (no type word): u32 entry count, per entry
// u32 id, u32 name length, the name (see property_sets.h for the lengths).
// A property goes out when the dictionary names it and neither its id nor
// its offsets are 0: its tag is 62 + its index in the property list (the
// dictionary and the code page take indexes too), and its name comes first,
// in the name tag. A named property of a type no value is read for still
// sends its name.
//
// The section's own code-page property (id 1) decodes this section's names
// and values; the walk's character set and string form are given back when
// the section ends, without a SoSetDocCharset.
//
// Output routines: SoOpenTag and SoCloseTag (classes 0xA0010004 and
// 0x201C0000), SoSetCharset, and those of the values (property_values.h).
#include "filter/props/user_properties.h"

#include <algorithm>
#include <cstdlib>

#include "core/common/so_codes.h"
#include "filter/frame/base/so_call.h"

namespace xl {

namespace {

constexpr uint32_t kDictionaryId = 0;
constexpr uint32_t kFirstUserTag = 62;
constexpr uint32_t kNameCloseId = 0xFFFFFFFF;  // -1
constexpr uint32_t kDictionaryEntryMin = 8;    // id and length

// One property of the list, sorted by id and then by index, so that the
// first property of an id is found without walking the list per name.
struct IdIndex {
  uint32_t id;
  uint32_t index;
};

bool operator<(const IdIndex& a, const IdIndex& b) {
  return a.id != b.id ? a.id < b.id : a.index < b.index;
}

// The index of the first entry of `id`, or -1 (as all ones).
uint32_t FindFirst(const IdIndex* sorted, uint32_t count, uint32_t id) {
  const IdIndex* end = sorted + count;
  const IdIndex* found = std::lower_bound(sorted, end, IdIndex{id, 0});
  return found != end && found->id == id ? found->index : 0xFFFFFFFFu;
}

// The first entry of `id` in list order, or null.
const PropEntry* FirstOf(const PropList& list, uint32_t id) {
  for (uint32_t i = 0; i < list.count; ++i) {
    if (list.entries[i].id == id) return &list.entries[i];
  }
  return nullptr;
}

// The bytes a name of `length` takes in the dictionary.
uint64_t NameBytes(uint32_t length, PropText form) {
  if (form != PropText::kUtf16) return length;
  return (uint64_t{length} * 2 + 3) / 4 * 4;  // 16-bit characters, padded to 4 bytes
}

// Gives each dictionary entry's name to the first property of its id;
// false when the index cannot be had.
bool ReadDictionary(PropStream* stream, uint32_t offset, PropText form, PropList* list,
                    XlProc* proc) {
  IdIndex* sorted = static_cast<IdIndex*>(std::calloc(list->count, sizeof(IdIndex)));
  if (sorted == nullptr) return false;
  for (uint32_t i = 0; i < list->count; ++i) sorted[i] = {list->entries[i].id, i};
  std::sort(sorted, sorted + list->count);

  PropSeek(stream, offset);
  const uint32_t declared = sumgetdword(stream, proc);
  const uint32_t room = PropBytesLeft(stream) / kDictionaryEntryMin;
  const uint32_t count = declared < room ? declared : room;
  for (uint32_t i = 0; i < count && PropBytesLeft(stream) > 0; ++i) {
    const uint32_t id = sumgetdword(stream, proc);
    const uint32_t name_offset = stream->position;
    const uint32_t length = sumgetdword(stream, proc);
    PropSeek(stream, stream->position + NameBytes(length, form));
    const uint32_t index = FindFirst(sorted, list->count, id);
    if (index != 0xFFFFFFFFu) list->entries[index].name_offset = name_offset;
  }
  std::free(sorted);
  return true;
}

void SendName(PropStream* stream, uint32_t name_offset, uint32_t charset, PropText form,
              XlProc* proc) {
  PropSeek(stream, name_offset);
  const uint32_t length = sumgetdword(stream, proc);
  if (length == 0) return;
  if (form != PropText::kUtf16) {
    SUMOutputLPSTR(stream, length, charset, form, proc);
    return;
  }
  const uint64_t bytes = uint64_t{length} * 2;
  const uint32_t left = PropBytesLeft(stream);
  SUMOutputLPSTR(stream, bytes < left ? static_cast<uint32_t>(bytes) : left, charset, form, proc);
}

void SendNamedProperties(PropWalk* walk, const PropList& list, XlProc* proc) {
  PropStream* stream = walk->stream;
  for (uint32_t i = 0; i < list.count; ++i) {
    const PropEntry& entry = list.entries[i];
    if (entry.name_offset == 0 || entry.value_offset == 0 || entry.id == 0) continue;
    PropSeek(stream, entry.value_offset);
    const uint32_t type = sumgetdword(stream, proc);
    const uint32_t tag = kFirstUserTag + i;
    const uint32_t word = PropertyTagWord(type, tag);
    SoOpenTag(kPropertyTagClass, word, &tag, proc);
    SoSetCharset(*walk->charset, proc);
    walk->charset_sent = true;
    SoOpenTag(kPropertyNameTagClass, word, &tag, proc);
    SendName(stream, entry.name_offset, *walk->charset, walk->form, proc);
    SoCloseTag(kPropertyNameTagClass, kNameCloseId, proc);
    PropSeek(stream, uint64_t{entry.value_offset} + 4);  // just after the type
    SUMHandlePropertyValue(stream, type, walk->charset, walk->form, proc);
    SoCloseTag(kPropertyTagClass, word, proc);
  }
}

}  // namespace

bool SUMHandleUserDefinedSection(PropWalk* walk, uint32_t start, XlProc* proc) {
  PropStream* stream = walk->stream;
  PropList list = ReadSectionHeader(stream, start, proc);
  if (uint64_t{start} + list.size > stream->size) return false;
  if (!ReadPropertyList(stream, start, &list, proc)) return false;

  bool walked = true;
  const PropEntry* dictionary = FirstOf(list, kDictionaryId);
  if (dictionary != nullptr) {
    const uint32_t saved_charset = *walk->charset;
    const PropText saved_form = walk->form;
    if (const PropEntry* code_page = FirstOf(list, kPropCodePageId)) {
      const PropCodePage page =
          PropCodePageOf(ReadCodePageValue(stream, code_page->value_offset, proc));
      *walk->charset = page.charset;
      walk->form = page.form;
    }
    walked = ReadDictionary(stream, dictionary->value_offset, walk->form, &list, proc);
    if (walked) SendNamedProperties(walk, list, proc);
    *walk->charset = saved_charset;
    walk->form = saved_form;
  }
  FreePropertyList(&list);
  return walked;
}

}  // namespace xl
