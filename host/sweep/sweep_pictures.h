// The sweep's picture reads: every picture a run reports is read through
// the picture stream VwDoSpecial gives, the ways a host uses one:
//   - a stream read to its end, seeked to its start (0, 0) and read to its
//     end again, then seeked to its end (2, 0): the seek succeeds, tell
//     answers the length of the second pass and a read delivers nothing;
//   - two streams of the same picture open at once, read in turns, with a
//     read step of the filter between their first reads and the rest (or,
//     for a picture no stop came after, the single stream's reads): both
//     deliver what the single stream first did.
// The places come from the run's calls (host/picture_notes.h). The count of
// bytes is bounded: the pictures lie inside the workbook stream, so a
// stream that delivers more than the workbook stream holds is a fault (a
// stream that never ends is caught by the same bound).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/picture_notes.h"
#include "host/protocol.h"

namespace host {

struct SweepPictures {
  PictureNotes notes;                                // the places reported so far
  uint64_t byte_bound = 0;                           // the workbook stream's bytes
  std::size_t checked = 0;                           // places read through a single stream
  std::size_t paired = 0;                            // places whose two streams were opened
  std::array<BlockFile*, 2> pair{};                  // the open pair, or nulls
  std::array<std::vector<uint8_t>, 2> pair_bytes{};  // what each delivered so far
  // Per place: its single stream's first pass and its pair's bytes, and
  // which of the two are there yet (bit 0 and bit 1), to compare them once
  // both are.
  std::vector<std::vector<uint8_t>> first_pass;
  std::vector<std::vector<uint8_t>> pair_pass;
  std::vector<uint8_t> passes;
  std::vector<std::string> problems;
};

// ProtocolOptions::stopped (`context` the SweepPictures): ends the open
// pair (it has seen a read step since it began) and opens the pair of the
// next picture not yet paired.
// ProtocolOptions::section_done: ends the open pair and reads every picture
// noted since the last call, pairing those not yet paired.
void SweepPicturesStopped(void* context, const EntryTable& table, BlockFile* file, XlProc* proc);
void SweepPicturesSectionDone(void* context, const EntryTable& table, BlockFile* file,
                              XlProc* proc);

// After the run: closes a pair still open (its instance is gone, so it is
// not read again; closing frees it).
void SweepPicturesRelease(SweepPictures* pictures);

}  // namespace host
