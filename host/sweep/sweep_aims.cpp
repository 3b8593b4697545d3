// The walks that find the structures the sweep aims at (see the header).
// Every length and count read here comes from the file: each walk stays
// inside the bytes it was given and ends at the first record that does not
// fit.
#include "host/sweep/sweep_aims.h"

#include <algorithm>

#include "host/cfb_chain.h"

namespace host {
namespace {

using cfb::LoadU16;
using cfb::LoadU32;

constexpr std::size_t kMaxAimsPerKind = 1u << 12;
constexpr uint32_t kMaxSections = 8;
constexpr uint32_t kMaxProperties = 512;
constexpr uint32_t kMaxDictionaryEntries = 16;

constexpr uint16_t kBofIds[] = {0x0009, 0x0209, 0x0409, 0x0809};
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kObj = 0x005D;
constexpr uint16_t kImData = 0x007F;
constexpr uint16_t kDrawingGroup = 0x00EB;
constexpr uint16_t kDrawing = 0x00EC;
constexpr uint16_t kChartSubstream = 0x0020;
constexpr uint16_t kBiff8Version = 0x0600;

constexpr uint64_t kArtHeader = 8;
constexpr uint16_t kArtContainer = 0xF;
constexpr uint16_t kFbse = 0xF007;
constexpr uint16_t kFopt = 0xF00B;
constexpr uint16_t kClientAnchor = 0xF010;
constexpr uint16_t kBlipFirst = 0xF018;
constexpr uint16_t kBlipLast = 0xF117;
constexpr uint64_t kFbseSizeField = 20;  // after type words (2) and the 16-byte id and tag (2)
constexpr uint64_t kFbseNameLength = 33;
constexpr uint64_t kFbseBody = 36;

constexpr uint32_t kPropDictionary = 0;
constexpr uint32_t kVtLpstr = 0x1E;
constexpr uint32_t kVtLpwstr = 0x1F;
constexpr uint32_t kVtBstr = 0x08;
constexpr uint32_t kVtVector = 0x1000;

// Stream offsets of one kind, in the order found.
using StreamAims = std::array<std::vector<uint64_t>, kSweepAimKinds>;

void Add(StreamAims* aims, SweepAim aim, uint64_t at, uint64_t count) {
  auto& list = (*aims)[static_cast<std::size_t>(aim)];
  for (uint64_t i = 0; i < count; ++i) list.push_back(at + i);
}

// The drawing group's data: pieces of the stream, joined.
struct Joined {
  std::vector<uint8_t> bytes;
  std::vector<std::array<uint64_t, 2>> pieces;  // joined start, stream offset
};

void Join(Joined* joined, std::span<const uint8_t> data, uint64_t stream_at) {
  joined->pieces.push_back({joined->bytes.size(), stream_at});
  joined->bytes.insert(joined->bytes.end(), data.begin(), data.end());
}

uint64_t StreamOffset(const Joined& joined, uint64_t at) {
  auto it = std::upper_bound(joined.pieces.begin(), joined.pieces.end(), at,
                             [](uint64_t v, const std::array<uint64_t, 2>& p) { return v < p[0]; });
  --it;  // the first piece starts at 0
  return (*it)[1] + (at - (*it)[0]);
}

// Walks OfficeArt records in data[from, to): each header's fields named by
// the kind. `note(at, count)` receives offsets into `data`.
template <typename Note>
void WalkArt(std::span<const uint8_t> data, uint64_t from, uint64_t to, bool group, Note note) {
  uint64_t at = from;
  while (at + kArtHeader <= to) {
    const uint16_t ver_inst = LoadU16(data, at);
    const uint16_t type = LoadU16(data, at + 2);
    const uint64_t length = LoadU32(data, at + 4);
    if (group) note(at, kArtHeader);  // every record boundary
    const uint64_t body = at + kArtHeader;
    if ((ver_inst & 0xF) == kArtContainer) {
      note(at + 4, 4);  // a container's length
      at = body;        // its children follow
      continue;
    }
    if (type == kFopt) note(at, 2);  // the property count is the instance
    if (type == kClientAnchor) note(at + 4, 4 + std::min<uint64_t>(length, to - body));
    if (type == kFbse && body + kFbseBody <= to) {
      note(at, kArtHeader);
      note(body + kFbseSizeField, 4);
      note(body + kFbseNameLength, 1);
      const uint64_t blip = body + kFbseBody + data[body + kFbseNameLength];
      if (blip + kArtHeader <= to) {
        const uint16_t blip_type = LoadU16(data, blip + 2);
        if (blip_type >= kBlipFirst && blip_type <= kBlipLast) note(blip + 4, 4);
      }
    }
    if (type >= kBlipFirst && type <= kBlipLast) note(at + 4, 4);
    if (length > to - body) break;
    at = body + length;
  }
}

void WalkGroup(const Joined& joined, StreamAims* aims) {
  if (joined.bytes.empty()) return;
  WalkArt(joined.bytes, 0, joined.bytes.size(), true, [&](uint64_t at, uint64_t count) {
    for (uint64_t i = 0; i < count && at + i < joined.bytes.size(); ++i)
      Add(aims, SweepAim::kGroup, StreamOffset(joined, at + i), 1);
  });
}

void WalkObj(std::span<const uint8_t> stream, uint64_t data, uint64_t length, bool biff8,
             StreamAims* aims) {
  if (length >= 6) Add(aims, SweepAim::kObj, data + 4, 2);
  if (!biff8) return;
  for (uint64_t at = data; at + 4 <= data + length;) {
    Add(aims, SweepAim::kObj, at + 2, 2);
    const uint16_t ft = LoadU16(stream, at);
    if (ft == 0) break;  // the end sub-record
    at += 4u + LoadU16(stream, at + 2);
  }
}

void Sample(std::vector<uint64_t>* list) {
  std::sort(list->begin(), list->end());
  list->erase(std::unique(list->begin(), list->end()), list->end());
  if (list->size() <= kMaxAimsPerKind) return;
  std::vector<uint64_t> sample;
  const std::size_t stride = list->size() / kMaxAimsPerKind + 1;
  for (std::size_t i = 0; i < list->size(); i += stride) sample.push_back((*list)[i]);
  *list = std::move(sample);
}

void MapAll(StreamAims* aims, const SweepStreamMap& map, uint64_t file_size, SweepAimOffsets* out) {
  for (std::size_t k = 1; k < kSweepAimKinds; ++k) {
    for (uint64_t at : (*aims)[k]) {
      uint64_t file_at = 0;
      if (SweepMapOffset(map, at, file_size, &file_at)) (*out)[k].push_back(file_at);
    }
    Sample(&(*out)[k]);
  }
}

// The sectors of the chain from `start`, up to its end or to where it stops
// being valid.
std::vector<uint32_t> Chain(const std::vector<uint32_t>& table, uint32_t start) {
  std::vector<uint32_t> chain;
  (void)cfb::WalkChain(table, start, static_cast<uint32_t>(table.size()), cfb::kUntilEnd, &chain,
                       nullptr);
  return chain;
}

// One property's value at `at`: string and vector counts.
void WalkValue(std::span<const uint8_t> s, uint64_t at, StreamAims* aims) {
  if (at + 8 > s.size()) return;
  const uint32_t type = LoadU32(s, at);
  const uint32_t base = type & ~kVtVector;
  if ((type & kVtVector) != 0 || base == kVtLpstr || base == kVtLpwstr || base == kVtBstr)
    Add(aims, SweepAim::kProperties, at + 4, 4);
}

void WalkDictionary(std::span<const uint8_t> s, uint64_t at, StreamAims* aims) {
  if (at + 4 > s.size()) return;
  Add(aims, SweepAim::kProperties, at, 4);  // the entry count
  const uint32_t entries = std::min(LoadU32(s, at), kMaxDictionaryEntries);
  at += 4;
  for (uint32_t i = 0; i < entries && at + 8 <= s.size(); ++i) {
    Add(aims, SweepAim::kProperties, at + 4, 4);  // the name's length
    at += 8u + LoadU32(s, at + 4);
  }
}

void WalkSection(std::span<const uint8_t> s, uint64_t at, StreamAims* aims) {
  if (at + 8 > s.size()) return;
  Add(aims, SweepAim::kProperties, at, 8);  // size and property count
  const uint32_t count = std::min(LoadU32(s, at + 4), kMaxProperties);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t pair = at + 8 + 8ull * i;
    if (pair + 8 > s.size()) return;
    Add(aims, SweepAim::kProperties, pair + 4, 4);
    const uint64_t value = at + LoadU32(s, pair + 4);
    if (LoadU32(s, pair) == kPropDictionary)
      WalkDictionary(s, value, aims);
    else
      WalkValue(s, value, aims);
  }
}

void WalkPropertySet(std::span<const uint8_t> s, StreamAims* aims) {
  if (s.size() < 28) return;
  Add(aims, SweepAim::kProperties, 0, 2);   // the byte-order word
  Add(aims, SweepAim::kProperties, 24, 4);  // the section count
  const uint32_t sections = std::min(LoadU32(s, 24), kMaxSections);
  for (uint32_t i = 0; i < sections; ++i) {
    const uint64_t entry = 28 + 20ull * i;
    if (entry + 20 > s.size()) return;
    Add(aims, SweepAim::kProperties, entry + 16, 4);
    WalkSection(s, LoadU32(s, entry + 16), aims);
  }
}

}  // namespace

std::string_view SweepAimName(SweepAim aim) {
  switch (aim) {
    case SweepAim::kNone:
      return "none";
    case SweepAim::kChart:
      return "chart";
    case SweepAim::kGroup:
      return "drawing-group";
    case SweepAim::kDrawing:
      return "drawing";
    case SweepAim::kObj:
      return "obj";
    case SweepAim::kImData:
      return "imdata";
    case SweepAim::kProperties:
      return "properties";
  }
  return "?";
}

SweepStreamMap SweepMapStream(const CfbFile& cfb, const CfbEntry& entry) {
  SweepStreamMap map;
  const uint64_t ss = cfb.sector_size;
  if (entry.size >= kCfbMiniStreamCutoff) {
    map.piece_size = ss;
    for (uint32_t s : Chain(cfb.fat, entry.start)) map.pieces.push_back((s + 1ull) * ss);
    return map;
  }
  map.piece_size = kCfbMiniSectorSize;
  for (uint32_t m : Chain(cfb.minifat, entry.start)) {
    const uint64_t at = static_cast<uint64_t>(m) * kCfbMiniSectorSize;
    if (at / ss >= cfb.mini_stream_sectors.size()) break;
    map.pieces.push_back((cfb.mini_stream_sectors[at / ss] + 1ull) * ss + at % ss);
  }
  return map;
}

bool SweepMapOffset(const SweepStreamMap& map, uint64_t at, uint64_t file_size, uint64_t* out) {
  if (map.piece_size == 0) return false;
  const uint64_t piece = at / map.piece_size;
  if (piece >= map.pieces.size()) return false;
  const uint64_t file_at = map.pieces[piece] + at % map.piece_size;
  if (file_at >= file_size) return false;
  *out = file_at;
  return true;
}

void SweepFindRecordAims(std::span<const uint8_t> stream, const SweepStreamMap& map,
                         uint64_t file_size, SweepAimOffsets* out) {
  StreamAims aims;
  Joined group;
  bool in_chart = false;
  bool biff8 = false;
  uint16_t last = 0;
  for (uint64_t at = 0; at + 4 <= stream.size();) {
    const uint16_t id = LoadU16(stream, at);
    const uint64_t data = at + 4;
    const uint64_t length = std::min<uint64_t>(LoadU16(stream, at + 2), stream.size() - data);
    const std::span<const uint8_t> body = stream.subspan(data, length);
    if (std::find(std::begin(kBofIds), std::end(kBofIds), id) != std::end(kBofIds) && length >= 4) {
      if (LoadU16(stream, data + 2) == kChartSubstream) in_chart = true;
      if (id == 0x0809) biff8 = LoadU16(stream, data) == kBiff8Version;
    }
    if (in_chart) Add(&aims, SweepAim::kChart, at + 2, 2);
    if (id == kEof) in_chart = false;
    if (id == kDrawingGroup || (id == kContinue && last == kDrawingGroup)) Join(&group, body, data);
    if (id == kDrawing)
      WalkArt(body, 0, length, false,
              [&](uint64_t a, uint64_t n) { Add(&aims, SweepAim::kDrawing, data + a, n); });
    if (id == kObj) WalkObj(stream, data, length, biff8, &aims);
    if (id == kImData) {
      Add(&aims, SweepAim::kImData, at + 2, 2);
      Add(&aims, SweepAim::kImData, data, std::min<uint64_t>(length, 8));
    }
    if (id != kContinue) last = id;
    at = data + length;
  }
  WalkGroup(group, &aims);
  MapAll(&aims, map, file_size, out);
}

void SweepFindPropertyAims(const CfbFile& cfb, uint64_t file_size, SweepAimOffsets* out) {
  for (const char* name : {"\005SummaryInformation", "\005DocumentSummaryInformation"}) {
    const uint32_t entry = CfbFindStream(cfb, name);
    if (entry == kCfbNoStream) continue;
    std::vector<uint8_t> stream;
    if (CfbReadStream(cfb, entry, &stream) != CfbStatus::kOk) continue;
    StreamAims aims;
    WalkPropertySet(stream, &aims);
    SweepAimOffsets mapped;
    MapAll(&aims, SweepMapStream(cfb, cfb.entries[entry]), file_size, &mapped);
    auto& list = (*out)[static_cast<std::size_t>(SweepAim::kProperties)];
    const auto& found = mapped[static_cast<std::size_t>(SweepAim::kProperties)];
    list.insert(list.end(), found.begin(), found.end());
  }
}

}  // namespace host
