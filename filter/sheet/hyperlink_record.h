// The link data of an HLINK record (0x01B8), the bytes behind its cell range,
// taken apart without any output: where the description, the location in
// the workbook and the target lie, and what kind of target it is.
//
// Layout (little-endian), offsets from the start of the link data:
//   0   16  class id of the standard link object (kStdLinkClassId)
//   16  4   stream version (not read)
//   20  4   link flags (kLinkHas...)
//   24      the optional parts, each only when its flag is set:
//           description      u32 count with the terminating zero, UTF-16
//           target frame     the same form; passed over, never sent
//           moniker          the target: a class id and the moniker's own
//                            data (URL, file), or with kLinkMonikerIsString a
//                            string of the description's form and no class id
//           location         the description's form; a place in the workbook
//           (an object id and a creation time may follow; not read)
// A count field uses its low 16 bits only.
//
// URL moniker:  u32 byte count, then UTF-16 characters filling it (writers
//               may put further fields behind the zero that ends the URL).
// File moniker: u16 up-level count, u32 byte count, the 8-bit path with its
//               zero, then a tail: ff ff ad de, 20 reserved bytes, u32 size
//               of an optional UTF-16 path block of that many bytes.
//
// Invariants: every offset and count that ParseHyperlink hands out lies
// inside the link data it was given; a part whose count field or
// characters would reach past the end is absent, and no part behind it is
// read.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace xl {

inline constexpr std::array<uint8_t, 16> kStdLinkClassId = {
    0xd0, 0xc9, 0xea, 0x79, 0xf9, 0xba, 0xce, 0x11, 0x8c, 0x82, 0x00, 0xaa, 0x00, 0x4b, 0xa9, 0x0b};
inline constexpr std::array<uint8_t, 16> kUrlMonikerClassId = {
    0xe0, 0xc9, 0xea, 0x79, 0xf9, 0xba, 0xce, 0x11, 0x8c, 0x82, 0x00, 0xaa, 0x00, 0x4b, 0xa9, 0x0b};
inline constexpr std::array<uint8_t, 16> kFileMonikerClassId = {
    0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

inline constexpr uint32_t kLinkHasMoniker = 0x01;
inline constexpr uint32_t kLinkHasDescription = 0x04 | 0x10;  // either bit
inline constexpr uint32_t kLinkHasLocation = 0x08;
inline constexpr uint32_t kLinkHasTargetFrame = 0x80;
inline constexpr uint32_t kLinkMonikerIsString = 0x100;

// Class id, stream version and flags: link data shorter than this holds no link.
inline constexpr uint32_t kLinkFixedPart = 24;

// UTF-16 characters of the link data to register.
struct LinkString {
  bool present = false;
  uint32_t offset = 0;  // of the first character
  uint32_t count = 0;   // characters, the terminating zero left out
};

enum class LinkTargetKind : uint8_t { kNone, kUrl, kFilePath, kMonikerString };

struct LinkTarget {
  LinkTargetKind kind = LinkTargetKind::kNone;
  uint32_t offset = 0;     // of the first character
  uint32_t units = 0;      // UTF-16 characters, or path bytes of a file path
  uint16_t up_levels = 0;  // file path: "../" levels ahead of the path
};

struct HyperlinkParts {
  bool is_link = false;  // the standard link class id and the fixed part are there
  LinkString description;
  LinkString location;
  LinkTarget target;
};

[[nodiscard]] HyperlinkParts ParseHyperlink(std::span<const uint8_t> data);

// Writes the target's characters into `work`: for a file path the up-level
// prefix ("../" per level, as many whole levels as leave room for the path)
// and the path's bytes widened to 16 bits; for the others the UTF-16
// characters in host order. A URL ends at its first zero character; a file
// path or string loses a last zero character. Returns the character count,
// never more than `work` holds.
[[nodiscard]] uint32_t ComposeLinkTarget(std::span<const uint8_t> data, const LinkTarget& target,
                                         std::span<uint16_t> work);

// Copies `string`'s characters into `work` in host order; returns the count
// copied (at most what `work` holds).
[[nodiscard]] uint32_t CopyLinkString(std::span<const uint8_t> data, const LinkString& string,
                                      std::span<uint16_t> work);

}  // namespace xl
