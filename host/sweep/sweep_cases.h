// The cases of a mutation sweep over one file: the intact bytes, a spread of
// truncations and a deterministic set of byte flips.
//
// Names, which also say how to rebuild a case from the intact bytes alone:
//   intact     the file as it is
//   cut-N      the first N bytes
//   flip-K     variant K: a few bytes changed at offsets drawn from a small
//              generator seeded by the file's size, a hash of its content and
//              K. Odd variants aim at the headers (id and length) of BIFF
//              records of the workbook stream when the layout found any;
//              variants 2, 6, 10, ... aim at the container's own structures
//              (header, FAT and directory sectors of a compound file, the
//              first records of a plain one); variants 4, 7, 8, 12, 15 of
//              every 16 aim at the charts, drawings, pictures and properties
//              the layout found (host/sweep/sweep_aims.h), the kinds found
//              taken in turn (in a file without them 7 and 15 take the
//              record headers, the others go anywhere); variants 0, 16, 32,
//              ... go anywhere.
//
// Cuts go where a reader has to notice a short file: inside the 512-byte
// compound-file header (or the first records of a plain file), inside the
// first FAT and directory sectors, into the aimed structures (one of every
// eight cuts, the kinds in turn), evenly over the file, and one byte short.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/sweep/sweep_aims.h"

namespace host {

enum class SweepKind : uint8_t { kIntact, kCut, kFlip };

struct SweepCase {
  SweepKind kind = SweepKind::kIntact;
  uint64_t value = 0;              // the length of a cut, the number of a flip variant
  SweepAim aim = SweepAim::kNone;  // the structure it aims at (set by SweepCases)
};

// Where the structures lie in the intact file, in file offsets.
struct SweepLayout {
  bool compound = false;
  std::vector<uint64_t> structures;  // starts of the container's structures
  uint64_t structure_span = 0;       // bytes each of them covers
  // The file offsets of the four header bytes of BIFF records of the
  // workbook stream (a sample when the stream holds very many).
  std::vector<std::array<uint64_t, 4>> record_headers;
  SweepAimOffsets aims;  // the charts', drawings', pictures' and properties' structures
};

// `data_offset` is where a plain file's records begin (128 behind the
// header of file types 1436 and 1437, else 0); compound files are found by
// their signature.
SweepLayout SweepFindLayout(std::span<const uint8_t> bytes, uint64_t data_offset);

// The default cases: intact first, then `cuts` truncations, then `flips`
// variants (fewer cuts when the file is too short to hold them).
std::vector<SweepCase> SweepCases(std::span<const uint8_t> bytes, const SweepLayout& layout,
                                  uint32_t cuts, uint32_t flips);

// The structure flip variant `k` aims at in `layout` (kNone: another aim).
[[nodiscard]] SweepAim SweepFlipAim(const SweepLayout& layout, uint64_t k);

std::string SweepCaseName(const SweepCase& c);
[[nodiscard]] bool SweepParseCase(std::string_view name, SweepCase* out);

// The bytes of case `c` (empty for a cut of 0).
std::vector<uint8_t> SweepCaseBytes(std::span<const uint8_t> bytes, const SweepLayout& layout,
                                    const SweepCase& c);

}  // namespace host
