// The instance block.
//
// All state of one opened file lives in one `XlProc`, allocated whole by
// `VwAllocProc` and passed back by the host as the last argument of every
// entry point. Its regions, in order:
//
//   XlData          saved and restored by the host (VwGetData/VwSetData):
//                   every position and resume point that reading depends on.
//                   It begins with the support filter's working area.
//   XlSectionData   saved and restored by the host (VwGetSectionData/
//                   VwSetSectionData): per-section state.
//   XlWorkState     not saved: what the open builds once, what each section
//                   start rebuilds, the read buffer's bytes and scratch space.
//   SoRtnTable      the 118 output routines, in the host's slot order.
//   UserWord1/2     handed back to every output routine.
//
// Invariants:
//   1. The open clears every byte before `SoRtnTable`; the routine table and
//      the user words survive opens and closes.
//   2. Outside `SupportFilterArea`, XlData and XlSectionData hold no addresses,
//      only offsets, indexes, counts, flags and values, so a host may copy them
//      out and back into the same instance at any later step boundary.
//   3. XlData, XlSectionData and the part before `SoRtnTable` each fit in 16
//      bits: the information answers carry their sizes as u16.
//   4. Every region is trivially copyable: the host copies them as raw bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/common/block_file.h"
#include "core/common/host_types.h"
#include "core/common/so_routines.h"
#include "core/common/support_filter.h"

namespace xl {

inline constexpr uint32_t kIoBufferSize = 16384;

struct XlData {
  // The support filter's working area with the hand-over block at fixed places.
  SupportFilterHandOver SupportFilterArea;

  // Read buffer counters; the logical offset is IoBufferFileOffset +
  // IoBufferPosition. Position and count stay within 0 to kIoBufferSize.
  uint16_t IoBufferCount;
  uint16_t IoBufferPosition;
  uint32_t IoBufferFileOffset;
  uint32_t SavedPosition;  // the logical offset saved by VwStreamTell
};

struct XlSectionData {
  uint32_t DocPropertiesDone;  // the document properties went out for this file
};

struct XlWorkState {
  BlockFile* FileHandle;  // what the readers read: the workbook stream, the view, or the host file
  uint32_t FileSize;      // size of what FileHandle reads, taken at the open
  uint8_t IoBufferData[kIoBufferSize];
};

}  // namespace xl

struct XlProc {
  xl::XlData Data;
  xl::XlSectionData SectionData;
  xl::XlWorkState Work;
  SoRoutine SoRtnTable[kSoRoutineCount];
  SoUser UserWord1;
  SoUser UserWord2;
};

namespace xl {

inline constexpr std::size_t kXlDataSize = sizeof(XlData);
inline constexpr std::size_t kXlSectionDataSize = sizeof(XlSectionData);
inline constexpr std::size_t kXlClearedSize = offsetof(XlProc, SoRtnTable);

static_assert(std::is_standard_layout_v<XlProc> && std::is_trivially_copyable_v<XlProc>);
static_assert(offsetof(XlProc, Data) == 0,
              "the hand-over block's places count from the block's start");
static_assert(offsetof(XlProc, SectionData) == kXlDataSize);
static_assert(kXlDataSize <= 0xFFFF && kXlSectionDataSize <= 0xFFFF && kXlClearedSize <= 0xFFFF);

}  // namespace xl
