#include "host/sweep/sweep_cases.h"

#include <algorithm>
#include <charconv>

#include "host/cfb.h"
#include "host/cfb_chain.h"

namespace host {
namespace {

constexpr std::size_t kMaxRecordHeaders = 1u << 15;
constexpr uint32_t kMaxFatSectorsAimed = 4;

using cfb::LoadU16;
using cfb::LoadU32;

// splitmix64: small, fast and the same everywhere.
uint64_t Next(uint64_t* state) {
  // The state moves on with every draw, so the number and order of draws decide what a flip case
  // does. Adding or reordering a draw changes the bytes behind existing flip names.
  uint64_t z = (*state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A zero bound gives 0 without a division and without advancing the state.
uint64_t Below(uint64_t* state, uint64_t bound) { return bound == 0 ? 0 : Next(state) % bound; }

uint64_t ContentHash(std::span<const uint8_t> bytes) {
  uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ull;
  return h;
}

// Record starts of a BIFF stream, every `stride`-th one kept.
std::vector<uint64_t> RecordStarts(std::span<const uint8_t> stream) {
  std::vector<uint64_t> starts;
  for (uint64_t at = 0; at + 4 <= stream.size(); at += 4u + LoadU16(stream, at + 2))
    starts.push_back(at);
  if (starts.size() <= kMaxRecordHeaders) return starts;
  std::vector<uint64_t> sample;
  const std::size_t stride = starts.size() / kMaxRecordHeaders + 1;
  for (std::size_t i = 0; i < starts.size(); i += stride) sample.push_back(starts[i]);
  return sample;
}

void AddHeaders(const std::vector<uint64_t>& starts, const SweepStreamMap& map, uint64_t file_size,
                SweepLayout* layout) {
  for (uint64_t start : starts) {
    std::array<uint64_t, 4> header{};
    bool inside = true;
    for (uint64_t i = 0; i < 4 && inside; ++i)
      inside = SweepMapOffset(map, start + i, file_size, &header[i]);
    if (inside) layout->record_headers.push_back(header);
  }
}

void FindCompound(std::span<const uint8_t> bytes, SweepLayout* layout) {
  layout->compound = true;
  layout->structures.push_back(0);
  layout->structure_span = kCfbHeaderSize;
  if (bytes.size() < kCfbHeaderSize) return;
  const uint16_t shift = LoadU16(bytes, 30);
  if (shift != 9 && shift != 12) return;
  const uint64_t ss = 1ull << shift;
  auto sector = [&](uint32_t s) {
    if (s < kCfbMaxRegSect && (s + 1ull) * ss < bytes.size())
      layout->structures.push_back((s + 1ull) * ss);
  };
  sector(LoadU32(bytes, 48));  // first directory sector
  sector(LoadU32(bytes, 76));  // first FAT sector
  sector(LoadU32(bytes, 60));  // first mini FAT sector
  for (uint32_t i = 1; i < kMaxFatSectorsAimed; ++i) sector(LoadU32(bytes, 76 + 4 * i));
  layout->structure_span = ss;

  CfbFile cfb;
  if (CfbOpen(bytes, &cfb) != CfbStatus::kOk) return;
  SweepFindPropertyAims(cfb, bytes.size(), &layout->aims);
  const uint32_t entry = CfbFindWorkbookStream(cfb);
  if (entry == kCfbNoStream) return;
  std::vector<uint8_t> stream;
  if (CfbReadStream(cfb, entry, &stream) != CfbStatus::kOk) return;
  const SweepStreamMap map = SweepMapStream(cfb, cfb.entries[entry]);
  AddHeaders(RecordStarts(stream), map, bytes.size(), layout);
  SweepFindRecordAims(stream, map, bytes.size(), &layout->aims);
}

void FindPlain(std::span<const uint8_t> bytes, uint64_t data_offset, SweepLayout* layout) {
  if (data_offset > 0) layout->structures.push_back(0);
  layout->structures.push_back(data_offset);
  layout->structure_span = 64;
  if (data_offset >= bytes.size()) return;
  const SweepStreamMap whole{{data_offset}, bytes.size() - data_offset};
  AddHeaders(RecordStarts(bytes.subspan(data_offset)), whole, bytes.size(), layout);
  SweepFindRecordAims(bytes.subspan(data_offset), whole, bytes.size(), &layout->aims);
}

// The kinds of structure the layout found, in SweepAim order.
std::vector<SweepAim> AimKinds(const SweepLayout& layout) {
  std::vector<SweepAim> kinds;
  for (std::size_t k = 1; k < kSweepAimKinds; ++k)
    if (!layout.aims[k].empty()) kinds.push_back(static_cast<SweepAim>(k));
  return kinds;
}

const std::vector<uint64_t>& AimOffsets(const SweepLayout& layout, SweepAim aim) {
  return layout.aims[static_cast<std::size_t>(aim)];
}

// Of every 16 variants, these aim: 4, 8 and 12 (whose road was anywhere)
// and 7 and 15 (two of the record headers').
constexpr std::array<uint64_t, 5> kAimedOf16 = {4, 7, 8, 12, 15};

bool IsAimedVariant(uint64_t k) {
  return std::find(kAimedOf16.begin(), kAimedOf16.end(), k % 16) != kAimedOf16.end();
}

// One cut in eight (at least one) goes into an aimed structure, the kinds
// in turn: behind the first byte of one of its fields.
std::vector<std::pair<uint64_t, SweepAim>> AimedCuts(const SweepLayout& layout, uint32_t cuts) {
  std::vector<std::pair<uint64_t, SweepAim>> out;
  const std::vector<SweepAim> kinds = AimKinds(layout);
  if (kinds.empty() || cuts == 0) return out;
  const uint64_t n = (cuts + 4) / 8;
  const uint64_t rounds = (n + kinds.size() - 1) / kinds.size();
  for (uint64_t i = 0; i < n; ++i) {
    const SweepAim aim = kinds[i % kinds.size()];
    const std::vector<uint64_t>& offsets = AimOffsets(layout, aim);
    const uint64_t round = i / kinds.size();
    out.emplace_back(offsets[offsets.size() * (2 * round + 1) / (2 * rounds)] + 1, aim);
  }
  return out;
}

// Lengths that cut into the container's structures.
std::vector<uint64_t> StructureCuts(std::span<const uint8_t> bytes, const SweepLayout& layout) {
  std::vector<uint64_t> cuts;
  if (layout.compound) {
    cuts = {8, 76, kCfbHeaderSize - 1};
    for (std::size_t i = 1; i < layout.structures.size() && i < 4; ++i)
      cuts.push_back(layout.structures[i] + (i % 2 == 1 ? 64 : layout.structure_span / 2));
  } else {
    for (uint64_t base : layout.structures)
      for (uint64_t step : {2u, 6u, 20u}) cuts.push_back(base + step);
    for (std::size_t i = 2; i < 6 && i < layout.record_headers.size(); i += 3)
      cuts.push_back(layout.record_headers[i][2]);
  }
  std::erase_if(cuts, [&](uint64_t n) { return n == 0 || n >= bytes.size(); });
  return cuts;
}

// Offsets to change for flip variant `k`.
std::vector<uint64_t> FlipOffsets(std::span<const uint8_t> bytes, const SweepLayout& layout,
                                  uint64_t k, uint64_t* state) {
  std::vector<uint64_t> offsets;
  const uint64_t size = bytes.size();
  const SweepAim aim = SweepFlipAim(layout, k);
  if (aim != SweepAim::kNone) {
    // One to three bytes of the structure's fields, close together half
    // the time (both bytes of one length, say).
    const std::vector<uint64_t>& aimed = AimOffsets(layout, aim);
    const uint64_t n = 1 + Below(state, 3);
    const uint64_t first = Below(state, aimed.size());
    for (uint64_t i = 0; i < n; ++i)
      offsets.push_back(aimed[Below(state, 2) == 0 ? std::min<uint64_t>(first + i, aimed.size() - 1)
                                                   : Below(state, aimed.size())]);
  } else if (k % 2 == 1 && !layout.record_headers.empty()) {
    const uint64_t n = 1 + Below(state, 2);
    for (uint64_t i = 0; i < n; ++i) {
      const auto& header = layout.record_headers[Below(state, layout.record_headers.size())];
      // Mostly the length, sometimes the id; the high byte of the length
      // makes the largest jumps.
      offsets.push_back(header[Below(state, 4)]);
    }
  } else if (k % 4 == 2 && !layout.structures.empty()) {
    const uint64_t n = 1 + Below(state, 3);
    for (uint64_t i = 0; i < n; ++i) {
      const uint64_t base = layout.structures[Below(state, layout.structures.size())];
      offsets.push_back(base + Below(state, layout.structure_span));
    }
  } else {
    const uint64_t n = 1 + Below(state, 4);
    for (uint64_t i = 0; i < n; ++i) offsets.push_back(Below(state, size));
  }
  std::erase_if(offsets, [&](uint64_t at) { return at >= size; });
  return offsets;
}

}  // namespace

SweepAim SweepFlipAim(const SweepLayout& layout, uint64_t k) {
  if (!IsAimedVariant(k)) return SweepAim::kNone;
  const std::vector<SweepAim> kinds = AimKinds(layout);
  if (kinds.empty()) return SweepAim::kNone;
  // The aimed variants before k, so that the kinds come in turn.
  uint64_t before = k / 16 * kAimedOf16.size();
  for (uint64_t v : kAimedOf16) before += v < k % 16;
  return kinds[before % kinds.size()];
}

SweepLayout SweepFindLayout(std::span<const uint8_t> bytes, uint64_t data_offset) {
  SweepLayout layout;
  if (CfbHasSignature(bytes))
    FindCompound(bytes, &layout);
  else
    FindPlain(bytes, data_offset, &layout);
  return layout;
}

std::vector<SweepCase> SweepCases(std::span<const uint8_t> bytes, const SweepLayout& layout,
                                  uint32_t cuts, uint32_t flips) {
  std::vector<SweepCase> cases{{SweepKind::kIntact, 0}};
  const uint64_t size = bytes.size();
  std::vector<std::pair<uint64_t, SweepAim>> lengths;
  if (cuts > 0 && size > 1) lengths.emplace_back(size - 1, SweepAim::kNone);
  std::vector<uint64_t> structural = StructureCuts(bytes, layout);
  // About a third of the cuts aim at the container's structures, one in
  // eight at the charts, drawings, pictures and properties, the rest spread
  // evenly.
  const std::size_t aimed = std::min<std::size_t>(structural.size(), (cuts + 1) / 3);
  for (std::size_t i = 0; i < aimed; ++i) lengths.emplace_back(structural[i], SweepAim::kNone);
  for (const auto& cut : AimedCuts(layout, cuts)) lengths.push_back(cut);
  const uint64_t even = cuts > lengths.size() ? cuts - lengths.size() : 0;
  for (uint64_t i = 1; i <= even; ++i) lengths.emplace_back(size * i / (even + 1), SweepAim::kNone);
  // Sorted by length, an aimed cut before a plain one of the same length.
  std::sort(lengths.begin(), lengths.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second > b.second;
  });
  lengths.erase(std::unique(lengths.begin(), lengths.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                lengths.end());
  for (const auto& [n, aim] : lengths)
    if (n > 0 && n < size) cases.push_back({SweepKind::kCut, n, aim});
  if (size > 0)
    for (uint64_t k = 0; k < flips; ++k)
      cases.push_back({SweepKind::kFlip, k, SweepFlipAim(layout, k)});
  return cases;
}

std::string SweepCaseName(const SweepCase& c) {
  switch (c.kind) {
    case SweepKind::kIntact:
      return "intact";
    case SweepKind::kCut:
      return "cut-" + std::to_string(c.value);
    case SweepKind::kFlip:
      return "flip-" + std::to_string(c.value);
  }
  return "?";
}

// Inverse of SweepCaseName; `out` is written only on success. A cut length is not compared with
// the file size here, as SweepCaseBytes clamps it.
bool SweepParseCase(std::string_view name, SweepCase* out) {
  if (name == "intact") {
    *out = SweepCase{SweepKind::kIntact, 0};
    return true;
  }
  SweepKind kind = SweepKind::kCut;
  if (name.starts_with("cut-")) {
    name.remove_prefix(4);
  } else if (name.starts_with("flip-")) {
    kind = SweepKind::kFlip;
    name.remove_prefix(5);
  } else {
    return false;
  }
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
  // Rejects overflow, a missing number and trailing text, so "cut-12x" is no case.
  if (error != std::errc() || end != name.data() + name.size() || name.empty()) return false;
  *out = SweepCase{kind, value};
  return true;
}

std::vector<uint8_t> SweepCaseBytes(std::span<const uint8_t> bytes, const SweepLayout& layout,
                                    const SweepCase& c) {
  if (c.kind == SweepKind::kCut)
    return std::vector<uint8_t>(
        bytes.begin(),
        bytes.begin() + static_cast<std::ptrdiff_t>(std::min<uint64_t>(c.value, bytes.size())));
  std::vector<uint8_t> out(bytes.begin(), bytes.end());
  if (c.kind != SweepKind::kFlip || out.empty()) return out;
  uint64_t state = bytes.size() * 0x9E3779B97F4A7C15ull ^ ContentHash(bytes) ^
                   (c.value + 1) * 0xD1B54A32D192ED03ull;
  for (uint64_t at : FlipOffsets(bytes, layout, c.value, &state)) {
    // A non-zero mask, so the byte always changes; now and then the byte
    // becomes 0xFF or 0x00, the values a length or count check sees first.
    const uint64_t pick = Below(&state, 8);
    if (pick == 0)
      out[at] = out[at] == 0xFF ? 0x00 : 0xFF;
    else
      out[at] ^= static_cast<uint8_t>(1 + Below(&state, 255));
  }
  return out;
}

}  // namespace host
