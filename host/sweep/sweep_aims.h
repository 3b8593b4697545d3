// Where the structures a reader of charts, drawings, pictures and document
// properties trusts lie in a file, as file offsets the sweep's flips and
// cuts aim at (host/sweep/sweep_cases.h). Found by the sweep's own walk of
// the workbook stream's BIFF records and of the two property-set streams,
// mapped from stream offsets to file offsets through the compound file's
// sector chains (a plain file's records are its bytes):
//   chart        the length bytes of every record of a chart substream
//                (from a BOF of type 0x20 to its EOF)
//   group        the drawing group, its data joined across CONTINUE records:
//                every record boundary (the 8-byte headers), FBSE headers
//                with their size and name-length fields, and the length of
//                the BLIP each FBSE holds
//   drawing      MSODRAWING records: container lengths, the FOPT word that
//                holds the property count, client anchors
//   obj          OBJ records: the object type word, and in BIFF8 each
//                sub-record's size
//   imdata       IMDATA records: the header's length and the 8-byte picture
//                header (format, environment, size)
//   properties   both property-set streams: the byte-order word, the
//                section count and offsets, each section's size, property
//                count and property offsets, dictionary entry lengths, and
//                the counts of strings and vectors
// Each list is a sample when the file holds very many.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "host/cfb.h"

namespace host {

enum class SweepAim : uint8_t { kNone, kChart, kGroup, kDrawing, kObj, kImData, kProperties };
inline constexpr std::size_t kSweepAimKinds = 7;  // kNone included

[[nodiscard]] std::string_view SweepAimName(SweepAim aim);

// The file offsets of each structure, indexed by SweepAim (kNone's empty).
using SweepAimOffsets = std::array<std::vector<uint64_t>, kSweepAimKinds>;

// A stream as the file offsets of its consecutive pieces (sectors or mini
// sectors), so that a stream offset maps to a file offset.
struct SweepStreamMap {
  std::vector<uint64_t> pieces;
  uint64_t piece_size = 0;
};

[[nodiscard]] SweepStreamMap SweepMapStream(const CfbFile& cfb, const CfbEntry& entry);

// The file offset of stream offset `at`; false when it lies outside the
// mapped pieces or the file.
[[nodiscard]] bool SweepMapOffset(const SweepStreamMap& map, uint64_t at, uint64_t file_size,
                                  uint64_t* out);

// Walks the BIFF records of `stream` (mapped by `map`) for the chart,
// drawing, OBJ and IMDATA structures.
void SweepFindRecordAims(std::span<const uint8_t> stream, const SweepStreamMap& map,
                         uint64_t file_size, SweepAimOffsets* out);

// Walks the property-set streams of `cfb` for their structures.
void SweepFindPropertyAims(const CfbFile& cfb, uint64_t file_size, SweepAimOffsets* out);

}  // namespace host
