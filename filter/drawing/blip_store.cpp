// The BLIP store walk.
//
// The drawing group is one Office Drawing record tree (8-byte headers: u16
// version in the low 4 bits and instance in the high 12, u16 type, u32
// length; version 0xF a container whose children follow) cut into BIFF
// records of at most 8224 bytes at any byte. Every read here goes through
// one cursor that steps into the next MSODRAWINGGROUP or CONTINUE record
// when the current one is used up, so a header, an FBSE or a BLIP prefix
// that straddles a cut reads whole; any other record ends the group.
//
// FBSE (0xF007), one per store entry, counted from 1:
//   offset  size  field
//   0       33    types, identifier, tag, size, reference count, delay offset, usage
//   33      1     name length n, in bytes
//   34      2     reserved
//   36      n     the name
//   36 + n  8     the embedded BLIP's header (type 0xF018 to 0xF117), then the BLIP
// BLIP prefix, after its header: 16 bytes of identifier (32 for an odd
// instance, which carries two), then
//   metafile (instance 0x216 WMF, 0x3D4 EMF, 0x542 PICT, +1 when odd): u32
//     size, 16 bytes bounds, 8 bytes size in EMU, u32 saved size, u8
//     compression (0 DEFLATE), u8 filter
//   bitmap (any other instance): u8 tag
// and the picture's bytes follow, to the end of the embedded BLIP record.
//
// An FBSE without an embedded BLIP (a deleted or linked picture), one too
// short for its fixed part, its name or its BLIP prefix, or whose BLIP
// header names no BLIP type holds no picture: "not found". Its successor is
// never taken for its BLIP, as every entry is passed over by its own length.
#include "filter/drawing/blip_store.h"

#include <algorithm>
#include <array>

#include "filter/frame/base/le_load.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint16_t kDrawContainer = 0xF;
constexpr uint16_t kDrawFbse = 0xF007;
constexpr uint16_t kDrawBlipFirst = 0xF018;
constexpr uint16_t kDrawBlipLast = 0xF117;
constexpr uint32_t kFbseFixed = 36;
constexpr uint32_t kFbseNameLength = 33;
constexpr uint32_t kDrawHeader = 8;
constexpr uint32_t kBlipIdentifier = 16;
constexpr uint32_t kMetafileHeader = 34;  // up to and with compression and filter
constexpr uint32_t kBitmapTag = 1;
constexpr uint8_t kCompressionDeflate = 0;

// The drawing group's bytes as one sequence.
struct GroupCursor {
  uint32_t left;  // bytes of the current BIFF record not yet read
  bool ended;     // a record that is no part of the group came
};

// The record length `cursor` may take: what its header says, cut to the
// end of the stream.
uint32_t BoundedLength(const RecCursor& cursor, const XlProc* proc) {
  const uint32_t size = proc->Work.FileSize;
  if (size == 0 || RecordEndsInStream(cursor, proc)) return cursor.length;
  return cursor.start + 4 < size ? size - (cursor.start + 4) : 0;
}

// Steps into the next record of the group while the current one is used
// up; false at the end of the group.
bool Advance(GroupCursor* group, XlProc* proc) {
  while (group->left == 0) {
    if (group->ended) return false;
    RecCursor next{};
    OpenRecord(&next, proc);
    if (next.id != rec::kMsoDrawingGroup && next.id != rec::kContinue) {
      group->ended = true;
      return false;
    }
    group->left = BoundedLength(next, proc);
  }
  return true;
}

[[nodiscard]] bool GroupBytes(GroupCursor* group, std::span<uint8_t> out, XlProc* proc) {
  std::size_t done = 0;
  while (done < out.size()) {
    if (!Advance(group, proc)) return false;
    const uint32_t n = static_cast<uint32_t>(std::min<std::size_t>(out.size() - done, group->left));
    GetBytes(out.subspan(done, n), proc);
    group->left -= n;
    done += n;
  }
  return true;
}

[[nodiscard]] bool GroupSkip(GroupCursor* group, uint32_t count, XlProc* proc) {
  while (count > 0) {
    if (!Advance(group, proc)) return false;
    const uint32_t n = std::min(count, group->left);
    SkipForward(n, proc);
    group->left -= n;
    count -= n;
  }
  return true;
}

struct DrawHeader {
  uint16_t version;
  uint16_t instance;
  uint16_t type;
  uint32_t length;
};

[[nodiscard]] bool GroupHeader(GroupCursor* group, DrawHeader* header, XlProc* proc) {
  std::array<uint8_t, kDrawHeader> bytes{};
  if (!GroupBytes(group, bytes, proc)) return false;
  const uint16_t word = LoadLe16(bytes.data());
  *header = {static_cast<uint16_t>(word & 0xF), static_cast<uint16_t>(word >> 4),
             LoadLe16(bytes.data() + 2), LoadLe32(bytes.data() + 4)};
  return true;
}

bool IsMetafileInstance(uint16_t instance) {
  const uint16_t even = instance & 0xFFFE;
  return even == 0x216 || even == 0x3D4 || even == 0x542;
}

// Reads the FBSE of `length` bytes whose header was just read, up to its
// picture's first byte. *consumed: the FBSE bytes read. False when it holds
// no picture.
bool ReadFbse(uint32_t length, GroupCursor* group, BlipPlace* place, uint32_t* consumed,
              XlProc* proc) {
  *consumed = 0;
  if (length < kFbseFixed) return false;
  std::array<uint8_t, kFbseFixed> fixed{};
  if (!GroupBytes(group, fixed, proc)) return false;
  *consumed = kFbseFixed;
  const uint32_t name = fixed[kFbseNameLength];
  if (uint64_t{kFbseFixed} + name + kDrawHeader > length || !GroupSkip(group, name, proc))
    return false;
  *consumed += name;
  DrawHeader blip{};
  if (!GroupHeader(group, &blip, proc)) return false;
  *consumed += kDrawHeader;
  if (blip.type < kDrawBlipFirst || blip.type > kDrawBlipLast) return false;
  const bool metafile = IsMetafileInstance(blip.instance);
  const uint32_t identifiers = kBlipIdentifier * ((blip.instance & 1) != 0 ? 2 : 1);
  const uint32_t prefix = identifiers + (metafile ? kMetafileHeader : kBitmapTag);
  const uint32_t room = std::min(blip.length, length - *consumed);
  if (prefix >= room) return false;
  std::array<uint8_t, kBlipIdentifier * 2 + kMetafileHeader> head{};
  if (!GroupBytes(group, std::span<uint8_t>(head).first(prefix), proc)) return false;
  *consumed += prefix;
  place->compressed = metafile && head[prefix - 2] == kCompressionDeflate ? 1 : 0;
  // A picture that begins right at a record cut begins in the next record.
  if (!Advance(group, proc)) return false;
  place->offset = MyTell(nullptr, proc);
  place->size = room - prefix;
  place->length = std::min(group->left, place->size);
  return true;
}

// Walks the store from the drawing group's header at the reader: entry
// `index` when it is not 0, else the entry whose picture begins at `at`.
BlipPlace Walk(uint32_t index, uint32_t at, XlProc* proc) {
  BlipPlace found{};
  RecCursor first{};
  OpenRecord(&first, proc);
  if (first.id != rec::kMsoDrawingGroup) return found;
  GroupCursor group{BoundedLength(first, proc), false};
  uint32_t counter = 1;
  DrawHeader header{};
  while (GroupHeader(&group, &header, proc)) {
    if (header.version == kDrawContainer) continue;  // its children follow
    uint32_t consumed = 0;
    if (header.type == kDrawFbse && (index == 0 || counter == index)) {
      BlipPlace place{};
      const bool holds = ReadFbse(header.length, &group, &place, &consumed, proc);
      if (index != 0) return holds ? place : found;
      if (holds && place.offset == at) return place;
    }
    if (header.type == kDrawFbse) ++counter;
    if (!GroupSkip(&group, header.length - consumed, proc)) break;
  }
  return found;
}

BlipPlace WalkFromGroup(uint32_t index, uint32_t at, XlProc* proc) {
  const uint32_t group = proc->Work.DrawingGroupOffset;
  if (group == 0) return BlipPlace{};
  const uint32_t back = MyTell(nullptr, proc);
  SeekToOffset(group, proc);
  const BlipPlace place = Walk(index, at, proc);
  SeekToOffset(back, proc);
  return place;
}

}  // namespace

uint16_t ParseToBlip(uint32_t* offset, uint32_t* length, uint32_t index, XlProc* proc) {
  const BlipPlace place = index == 0 ? BlipPlace{} : Walk(index, 0, proc);
  *offset = place.offset;
  *length = place.length;
  return place.compressed;
}

BlipPlace LocateBlip(uint32_t index, XlProc* proc) {
  return index == 0 ? BlipPlace{} : WalkFromGroup(index, 0, proc);
}

BlipPlace LocateBlipAt(uint32_t offset, XlProc* proc) {
  return offset == 0 ? BlipPlace{} : WalkFromGroup(0, offset, proc);
}

}  // namespace xl
