// The shared string table of the BIFF fixture writer: SST and the CONTINUE
// records its strings spill into (see biff_writer.h for the split rules).
//
// String layout (BIFF8):
//   u16 character count
//   u8  options: 0x01 16-bit characters, 0x04 extended data, 0x08 rich text
//   u16 run count            (options & 0x08)
//   u32 extended data length (options & 0x04)
//   characters, 1 or 2 bytes each
//   runs, 4 bytes each: u16 first character, u16 font index
//   extended data
// A CONTINUE that resumes the characters of a string starts with a fresh
// option byte whose bit 0 gives the width of the characters that follow.
#include <algorithm>
#include <cassert>

#include "tests/support/biff_writer.h"

namespace fixture {

namespace {

constexpr uint8_t kOptWide = 0x01;
constexpr uint8_t kOptExt = 0x04;
constexpr uint8_t kOptRich = 0x08;

// The payloads being filled: the SST's first, then one per CONTINUE.
struct Segments {
  std::vector<Bytes> list;
  size_t limit;
};

size_t Room(const Segments& s) { return s.limit - s.list.back().size(); }
void NewSegment(Segments& s) { s.list.emplace_back(); }

void PutChars(Bytes& out, std::u16string_view text, bool wide) {
  Append(out, wide ? Chars16(text) : Chars8(text));
}

void PutString(Segments& s, const SstString& str) {
  const std::u16string_view text = str.text;
  assert(text.size() <= 0xFFFF && str.runs.size() <= 0xFFFF);
  bool wide = str.wide || !FitsIn8Bits(text);
  uint8_t options = wide ? kOptWide : 0;
  Bytes header = U16(static_cast<uint16_t>(text.size()));
  if (!str.runs.empty()) options |= kOptRich;
  if (!str.ext.empty()) options |= kOptExt;
  Append(header, U8(options));
  if (!str.runs.empty()) Append(header, U16(static_cast<uint16_t>(str.runs.size())));
  if (!str.ext.empty()) Append(header, U32(static_cast<uint32_t>(str.ext.size())));

  // The header and the first character stay together.
  const size_t first_char = text.empty() ? 0 : (wide ? 2 : 1);
  assert(header.size() + first_char + 1 <= s.limit);
  if (Room(s) < header.size() + first_char) NewSegment(s);
  Append(s.list.back(), header);

  size_t done = 0;
  while (done < text.size()) {
    size_t n = std::min(text.size() - done, Room(s) / (wide ? 2 : 1));
    if (n == 0) {
      NewSegment(s);
      if (wide && str.narrow_after_split && FitsIn8Bits(text.substr(done))) wide = false;
      Append(s.list.back(), U8(wide ? kOptWide : 0));
      continue;
    }
    PutChars(s.list.back(), text.substr(done, n), wide);
    done += n;
  }
  for (const auto& [first, font] : str.runs) {
    if (Room(s) < 4) NewSegment(s);
    Append(s.list.back(), Cat({U16(first), U16(font)}));
  }
  for (size_t at = 0; at < str.ext.size();) {
    if (Room(s) == 0) NewSegment(s);
    const size_t n = std::min(Room(s), str.ext.size() - at);
    Append(s.list.back(), std::span<const uint8_t>(str.ext).subspan(at, n));
    at += n;
  }
}

}  // namespace

Records Sst(const std::vector<SstString>& strings, uint32_t total, size_t limit) {
  assert(limit >= 16 && limit <= 0xFFFF);
  const uint32_t count = static_cast<uint32_t>(strings.size());
  Segments s{{Cat({U32(total == kCountStrings ? count : total), U32(count)})}, limit};
  for (const SstString& str : strings) PutString(s, str);
  Records out;
  for (size_t i = 0; i < s.list.size(); ++i)
    out.push_back(rec(i == 0 ? kIdSst : kIdContinue, std::move(s.list[i])));
  return out;
}

Record SstRaw(uint32_t unique, const Bytes& strings) {
  return rec(kIdSst, Cat({U32(unique), U32(unique), strings}));
}

}  // namespace fixture
