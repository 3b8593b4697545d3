// The filter's entry table.
//
// The host reaches the filter only through `VwGetRtns`, the one exported
// routine. It fills the host's table with the entry points in a fixed slot
// order; which slots are written depends on the host's interface version:
//
//   slots 0 to 17   always
//   slot 18         `VwDoSpecial`, from version 19
//   slots 19 to 21  null, from version 22
//   slots 22 to 31  null, from version 29
//
// Slots the version does not admit are left as the host passed them, so the
// host's table needs room for 18, 19, 22 or 32 slots. A slot holds a generic
// routine word; the host casts it back to the slot's own type below.
#pragma once

#include <cstdint>

#include "core/common/block_file.h"
#include "core/common/host_types.h"
#include "core/common/so_routines.h"

// The record the host passes to `VwStreamOpen`.
inline constexpr uint32_t kFilterTypeNameSize = 41;
struct FilterInfo {
  uint32_t flags;    // in: bit 3 leaves blank cells out of a sheet's extent; out: 1
  uint32_t charset;  // in: the host's default character set; out: the file's
  char type_name[kFilterTypeNameSize];  // out: the file-type name, zero-terminated
};
inline constexpr uint32_t kFilterFlagSkipBlankExtents = 0x8;

// The picture sub-stream; its first seven words have the layout of `BlockFile`.
struct SpecialStream;

using VwRoutine = void (*)();

enum VwSlot : int {
  kVwSlotStreamOpen = 0,
  kVwSlotStreamSection,
  kVwSlotStreamRead,
  kVwSlotStreamTell,
  kVwSlotStreamSeek,
  kVwSlotGetInfo,
  kVwSlotGetData,
  kVwSlotSetData,
  kVwSlotLocalUp,
  kVwSlotLocalDown,
  kVwSlotAllocProc,
  kVwSlotFreeProc,
  kVwSlotSetUser,
  kVwSlotSetSoRtn,
  kVwSlotStreamClose,
  kVwSlotGetSectionData,
  kVwSlotSetSectionData,
  kVwSlotStreamReadRecord,
  kVwSlotDoSpecial,
  kVwSlotCount = 32,  // the largest table any version asks for
};

// The type of each slot.
using VwStreamOpenFn = int32_t (*)(BlockFile* file, uint16_t file_id, uint32_t host_value,
                                   FilterInfo* info, XlProc* proc);
using VwStreamSectionFn = int32_t (*)(BlockFile* file, XlProc* proc);
using VwStreamReadFn = int32_t (*)(BlockFile* file, XlProc* proc);
using VwStreamTellFn = int32_t (*)(BlockFile* file, XlProc* proc);
using VwStreamSeekFn = int32_t (*)(BlockFile* file, XlProc* proc);
using VwGetInfoFn = int32_t (*)(void* answer, uint16_t info_id, XlProc* proc);
using VwGetDataFn = void* (*)(void* destination, XlProc* proc);
using VwSetDataFn = void* (*)(void* source, XlProc* proc);
using VwLocalUpFn = uint32_t (*)(uint32_t value, uint32_t* out, XlProc* proc);
using VwLocalDownFn = uint32_t (*)(uint32_t value, uint32_t* out);
using VwAllocProcFn = XlProc* (*)();
using VwFreeProcFn = XlProc* (*)(XlProc* proc);
using VwSetUserFn = void (*)(SoUser user1, SoUser user2, XlProc* proc);
using VwSetSoRtnFn = uint16_t (*)(uint16_t routine_id, SoRoutine routine, XlProc* proc);
using VwStreamCloseFn = BlockFile* (*)(BlockFile* file, XlProc* proc);
using VwGetSectionDataFn = void* (*)(void* destination, XlProc* proc);
using VwSetSectionDataFn = void* (*)(void* source, XlProc* proc);
using VwStreamReadRecordFn = uint32_t (*)(uint32_t value);
using VwDoSpecialFn = BlockFile* (*)(BlockFile* file, uint32_t data_offset, SpecialStream** stream,
                                     uint32_t blip_size, uint32_t arg5, uint32_t arg6,
                                     XlProc* proc);

// `VwGetInfo` ids.
enum VwInfoId : uint16_t {
  kVwInfoDataSize = 1,          // u16: size of XlData
  kVwInfoClearedSize = 2,       // u16: size of what the open clears
  kVwInfoInitTableSize = 3,     // u16: 792
  kVwInfo4 = 4,                 // u16: 400
  kVwInfo5 = 5,                 // u16: 440
  kVwInfoFileIdCount = 6,       // u16: 13
  kVwInfoFileIds = 7,           // 13 x u16
  kVwInfoBuildDate = 8,         // 12 bytes of text
  kVwInfoBuildTime = 9,         // 9 bytes of text
  kVwInfoDataSizeAgain = 10,    // u16: as id 1
  kVwInfoSectionDataSize = 11,  // u16: size of XlSectionData
  kVwInfoByteOrder = 12,        // u32 0x12345678 in the filter's byte order
  kVwInfoZero = 13,             // u32 0
};

extern "C" void VwGetRtns(VwRoutine* table, uint16_t interface_version);
