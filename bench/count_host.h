// The counting host: an output routine for every routine id the filter
// calls, each of its id's exact type, that only counts what arrives.
//
// Both user words carry the StreamCounts the routines add to. Answers:
// SoCheckpoint 0 always (the filter never stops before the end of a
// section); SoQueryHost code 1 the wanted columns (first in the low 16 bits,
// last in the high 16); SoRegisterString, SoAddPattern and SoBeginAttrBlock
// a fresh non-zero handle. SoAbort marks the counts aborted.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/common/host_types.h"
#include "core/common/so_routines.h"

namespace bench {

inline constexpr uint32_t kRowEndAttribute = 145;  // SoSetAttribute(145, 3, height, 0) ends a row

struct StreamCounts {
  uint16_t first_column = 0;  // the SoQueryHost(1) answer
  uint16_t last_column = 255;
  uint64_t calls = 0;
  uint64_t value_cells = 0;                   // SoBeginValueCell
  uint64_t text_cells = 0;                    // SoBeginTextCell
  uint64_t empty_cells = 0;                   // positions SoBeginEmptyCell covered (its count)
  uint64_t empty_runs = 0;                    // SoBeginEmptyCell calls
  uint64_t padding_cells = 0;                 // SoEmitPaddingCell
  uint64_t values = 0;                        // SoCellValue
  std::array<uint64_t, 16> values_by_type{};  // SoCellValue by type; types from 15 count in 15
  uint64_t value_codes = 0;                   // SoValueCode
  uint64_t characters = 0;                    // SoEmitChar inside a text cell's text
  uint64_t other_characters = 0;              // SoEmitChar anywhere else
  bool in_text_cell = false;                  // a text cell's text has begun and not ended
  uint64_t rows = 0;                          // SoSetAttribute(145, ...)
  std::array<uint64_t, 16> checkpoints{};     // SoCheckpoint by code; codes from 15 count in 15
  uint64_t unknown_queries = 0;               // SoQueryHost with a code other than 1
  uint32_t next_handle = 1;
  bool end_of_section = false;  // checkpoint 3 since the driver last cleared it
  bool end_of_file = false;     // checkpoint 2 since the driver last cleared it
  bool aborted = false;
  uint32_t abort_reason = 0;
};

// The routine ids the filter calls, in SO_ROUTINE_LIST order.
std::span<const uint16_t> CountedRoutineIds();

// The counting routine of `id` as a table word; null for an id the filter never calls.
SoRoutine CountRoutine(uint16_t id);

// The user words to hand to VwSetUser.
SoUser CountUser(StreamCounts* counts);

// Cells that carried a value or text: value cells plus text cells.
uint64_t CellsDelivered(const StreamCounts& counts);

}  // namespace bench
