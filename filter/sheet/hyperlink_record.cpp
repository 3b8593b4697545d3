// Taking the link data of an HLINK record apart (see hyperlink_record.h).
//
// A cursor walks the data; every read first checks that its bytes lie
// before the end, with the sizes compared against what is left so that no
// sum can wrap. A part that does not fit ends the walk: the parts behind it
// are never looked at.
#include "filter/sheet/hyperlink_record.h"

#include <algorithm>
#include <cstring>

namespace xl {
namespace {

constexpr uint32_t kFlagsAt = 20;
constexpr uint32_t kCountMask = 0xFFFF;
constexpr uint32_t kClassIdSize = 16;
// File moniker tail ahead of the optional UTF-16 path block: the marker
// ff ff ad de and 20 reserved bytes.
constexpr std::array<uint8_t, 4> kFileTailMarker = {0xff, 0xff, 0xad, 0xde};
constexpr uint32_t kFileTailReserved = 20;

struct Cursor {
  std::span<const uint8_t> data;
  uint32_t at = 0;
};

uint32_t Left(const Cursor& c) { return static_cast<uint32_t>(c.data.size()) - c.at; }

bool Skip(Cursor* c, uint32_t n) {
  if (n > Left(*c)) return false;
  c->at += n;
  return true;
}

bool ReadU16(Cursor* c, uint16_t* value) {
  if (Left(*c) < 2) return false;
  *value = static_cast<uint16_t>(c->data[c->at] | c->data[c->at + 1] << 8);
  c->at += 2;
  return true;
}

bool ReadU32(Cursor* c, uint32_t* value) {
  if (Left(*c) < 4) return false;
  uint32_t v = 0;
  for (uint32_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(c->data[c->at + i]) << (8 * i);
  *value = v;
  c->at += 4;
  return true;
}

bool Matches(const Cursor& c, std::span<const uint8_t> bytes) {
  return Left(c) >= bytes.size() && std::equal(bytes.begin(), bytes.end(), c.data.begin() + c.at);
}

// u32 count with the terminating zero, then that many UTF-16 characters.
// False, with the cursor anywhere, when the count or the characters do not fit.
bool ReadCountedString(Cursor* c, LinkString* string) {
  uint32_t count = 0;
  if (!ReadU32(c, &count)) return false;
  count &= kCountMask;
  const uint32_t offset = c->at;
  if (!Skip(c, count * 2)) return false;
  // A count of 0 is no string; otherwise the zero is not part of the text.
  if (count > 0) *string = LinkString{true, offset, count - 1};
  return true;
}

bool ReadUrlMoniker(Cursor* c, LinkTarget* target) {
  uint32_t bytes = 0;
  if (!ReadU32(c, &bytes)) return false;
  bytes &= kCountMask;
  const uint32_t offset = c->at;
  if (!Skip(c, bytes)) return false;
  *target = LinkTarget{LinkTargetKind::kUrl, offset, bytes / 2, 0};
  return true;
}

// The target is the 8-bit path; false when it does not fit. `tail_read`
// says whether the tail behind the path was whole, so that what follows the
// moniker can be found.
bool ReadFileMoniker(Cursor* c, LinkTarget* target, bool* tail_read) {
  *tail_read = false;
  uint16_t up_levels = 0;
  uint32_t bytes = 0;
  if (!ReadU16(c, &up_levels) || !ReadU32(c, &bytes)) return false;
  bytes &= kCountMask;
  const uint32_t offset = c->at;
  if (!Skip(c, bytes)) return false;
  *target = LinkTarget{LinkTargetKind::kFilePath, offset, bytes, up_levels};
  uint32_t path_block = 0;
  *tail_read = Matches(*c, kFileTailMarker) &&
               Skip(c, kFileTailMarker.size() + kFileTailReserved) && ReadU32(c, &path_block) &&
               Skip(c, path_block);
  return true;
}

// The moniker at the cursor. True when the cursor then stands behind it.
bool ReadMoniker(Cursor* c, uint32_t flags, LinkTarget* target) {
  // A moniker is looked for only where a class id could be.
  if (Left(*c) < kClassIdSize) return false;
  if (Matches(*c, kUrlMonikerClassId)) {
    c->at += kClassIdSize;
    return ReadUrlMoniker(c, target);
  }
  if (Matches(*c, kFileMonikerClassId)) {
    c->at += kClassIdSize;
    bool tail_read = false;
    return ReadFileMoniker(c, target, &tail_read) && tail_read;
  }
  if ((flags & kLinkMonikerIsString) == 0) return false;  // a moniker of a class not read
  LinkString string;
  if (!ReadCountedString(c, &string)) return false;
  // The string's zero stays in: the composed target drops a last zero.
  if (string.present)
    *target = LinkTarget{LinkTargetKind::kMonikerString, string.offset, string.count + 1, 0};
  return true;
}

uint16_t Le16(std::span<const uint8_t> data, uint32_t at) {
  return static_cast<uint16_t>(data[at] | data[at + 1] << 8);
}

}  // namespace

HyperlinkParts ParseHyperlink(std::span<const uint8_t> data) {
  HyperlinkParts parts;
  if (data.size() < kLinkFixedPart ||
      !std::equal(kStdLinkClassId.begin(), kStdLinkClassId.end(), data.begin())) {
    return parts;
  }
  parts.is_link = true;
  const uint32_t flags = Le16(data, kFlagsAt);
  Cursor c{data, kLinkFixedPart};
  if ((flags & kLinkHasDescription) != 0 && !ReadCountedString(&c, &parts.description))
    return parts;
  LinkString frame;
  if ((flags & kLinkHasTargetFrame) != 0 && !ReadCountedString(&c, &frame)) return parts;
  if ((flags & kLinkHasMoniker) != 0 && !ReadMoniker(&c, flags, &parts.target)) return parts;
  if ((flags & kLinkHasLocation) != 0) (void)ReadCountedString(&c, &parts.location);
  return parts;
}

uint32_t CopyLinkString(std::span<const uint8_t> data, const LinkString& string,
                        std::span<uint16_t> work) {
  const uint32_t count = std::min<uint32_t>(string.count, static_cast<uint32_t>(work.size()));
  for (uint32_t i = 0; i < count; ++i) work[i] = Le16(data, string.offset + 2 * i);
  return count;
}

uint32_t ComposeLinkTarget(std::span<const uint8_t> data, const LinkTarget& target,
                           std::span<uint16_t> work) {
  const auto room = static_cast<uint32_t>(work.size());
  uint32_t length = 0;
  switch (target.kind) {
    case LinkTargetKind::kNone:
      return 0;
    case LinkTargetKind::kFilePath: {
      const uint32_t path = std::min(target.units, room);
      // Whole levels only, and only as many as leave room for the path.
      const uint32_t levels = std::min<uint32_t>(target.up_levels, (room - path) / 3);
      for (uint32_t i = 0; i < levels; ++i) {
        work[length++] = '.';
        work[length++] = '.';
        work[length++] = '/';
      }
      for (uint32_t i = 0; i < path; ++i) work[length++] = data[target.offset + i];
      break;
    }
    case LinkTargetKind::kUrl:
    case LinkTargetKind::kMonikerString: {
      length = CopyLinkString(data, LinkString{true, target.offset, target.units}, work);
      if (target.kind == LinkTargetKind::kUrl) {
        // Fields a writer put behind the URL's zero are not part of it.
        const uint16_t* zero = std::find(work.data(), work.data() + length, uint16_t{0});
        return static_cast<uint32_t>(zero - work.data());
      }
      break;
    }
  }
  if (length > 0 && work[length - 1] == 0) --length;
  return length;
}

}  // namespace xl
