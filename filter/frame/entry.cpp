// The entry table and the small entry points: allocation, local set-up, user
// words, information answers and the copies of the saved regions.
//
// The host calls, in order: VwGetRtns; VwAllocProc, VwLocalUp, VwSetSoRtn per
// routine, VwSetUser; VwStreamOpen; per section VwStreamSection, VwStreamTell
// and VwStreamRead until the end-of-section or end-of-file checkpoint;
// VwStreamClose; VwLocalDown and VwFreeProc. VwGetInfo may come at any time
// and does not touch the instance block.
#include <cstdlib>
#include <cstring>

#include "filter/frame/base/reader.h"
#include "filter/frame/base/so_table.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/entry_points.h"
#include "filter/tables/file_types.h"

namespace {

template <class Fn>
VwRoutine AsRoutine(Fn fn) {
  return reinterpret_cast<VwRoutine>(fn);
}

// Interface versions from which further slots are written.
constexpr uint16_t kVersionDoSpecial = 19;
constexpr uint16_t kVersionSlots22 = 22;
constexpr uint16_t kVersionSlots32 = 29;

// The build date and time that the information entry point reports.
constexpr char kBuildDate[12] = "Mar  4 2004";
constexpr char kBuildTime[9] = "06:29:26";

void PutU16(void* answer, std::size_t value) {
  const auto v = static_cast<uint16_t>(value);
  std::memcpy(answer, &v, sizeof v);
}

void PutU32(void* answer, uint32_t value) { std::memcpy(answer, &value, sizeof value); }

}  // namespace

extern "C" __attribute__((visibility("default"))) void VwGetRtns(VwRoutine* table,
                                                                 uint16_t interface_version) {
  table[kVwSlotStreamOpen] = AsRoutine(&VwStreamOpen);
  table[kVwSlotStreamSection] = AsRoutine(&VwStreamSection);
  table[kVwSlotStreamRead] = AsRoutine(&VwStreamRead);
  table[kVwSlotStreamTell] = AsRoutine(&VwStreamTell);
  table[kVwSlotStreamSeek] = AsRoutine(&VwStreamSeek);
  table[kVwSlotGetInfo] = AsRoutine(&VwGetInfo);
  table[kVwSlotGetData] = AsRoutine(&VwGetData);
  table[kVwSlotSetData] = AsRoutine(&VwSetData);
  table[kVwSlotLocalUp] = AsRoutine(&VwLocalUp);
  table[kVwSlotLocalDown] = AsRoutine(&VwLocalDown);
  table[kVwSlotAllocProc] = AsRoutine(&VwAllocProc);
  table[kVwSlotFreeProc] = AsRoutine(&VwFreeProc);
  table[kVwSlotSetUser] = AsRoutine(&VwSetUser);
  table[kVwSlotSetSoRtn] = AsRoutine(&VwSetSoRtn);
  table[kVwSlotStreamClose] = AsRoutine(&VwStreamClose);
  table[kVwSlotGetSectionData] = AsRoutine(&VwGetSectionData);
  table[kVwSlotSetSectionData] = AsRoutine(&VwSetSectionData);
  table[kVwSlotStreamReadRecord] = AsRoutine(&VwStreamReadRecord);
  if (interface_version >= kVersionDoSpecial) table[kVwSlotDoSpecial] = AsRoutine(&VwDoSpecial);
  if (interface_version >= kVersionSlots22) {
    for (int slot = 19; slot <= 21; ++slot) table[slot] = nullptr;
  }
  if (interface_version >= kVersionSlots32) {
    for (int slot = 22; slot <= 31; ++slot) table[slot] = nullptr;
  }
}

extern "C" {

// The block is not cleared here: the open clears what it needs.
XlProc* VwAllocProc() {
  auto* proc = static_cast<XlProc*>(std::malloc(sizeof(XlProc)));
  if (proc != nullptr) {
    proc->OpenGeneration = 0;
    proc->RecordsOpened = 0;
  }
  return proc;
}

// Hands the address back as the host gave it; the block behind it is gone,
// and the filter never reads through it again.
XlProc* VwFreeProc(XlProc* proc) {
  XlProc* const handed_back = proc;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
  std::free(proc);
  return handed_back;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
}

uint32_t VwLocalUp(uint32_t value, uint32_t* out, XlProc* proc) {
  *out = value;
  xl::SoResetTable(proc);
  return value;
}

uint32_t VwLocalDown(uint32_t value, uint32_t* out) {
  *out = value;
  return value;
}

void VwSetUser(SoUser user1, SoUser user2, XlProc* proc) {
  proc->UserWord1 = user1;
  proc->UserWord2 = user2;
}

int32_t VwGetInfo(void* answer, uint16_t info_id, XlProc*) {
  switch (info_id) {
    case kVwInfoDataSize:
    case kVwInfoDataSizeAgain:
      PutU16(answer, xl::kXlDataSize);
      return 1;
    case kVwInfoClearedSize:
      PutU16(answer, xl::kXlClearedSize);
      return 1;
    case kVwInfoInitTableSize:
      PutU16(answer, xl::kXlInitSize);
      return 1;
    case kVwInfo4:
      PutU16(answer, 400);
      return 1;
    case kVwInfo5:
      PutU16(answer, 440);
      return 1;
    case kVwInfoFileIdCount:
      PutU16(answer, xl::Xl5Id.size());
      return 1;
    case kVwInfoFileIds: {
      auto* out = static_cast<unsigned char*>(answer);
      for (const xl::FileTypeEntry& entry : xl::Xl5Id) {
        PutU16(out, entry.id);
        out += sizeof(uint16_t);
      }
      return 1;
    }
    case kVwInfoBuildDate:
      std::memcpy(answer, kBuildDate, sizeof kBuildDate);
      return 1;
    case kVwInfoBuildTime:
      std::memcpy(answer, kBuildTime, sizeof kBuildTime);
      return 1;
    case kVwInfoSectionDataSize:
      PutU16(answer, xl::kXlSectionDataSize);
      return 1;
    case kVwInfoByteOrder:
      PutU32(answer, 0x12345678u);
      return 1;
    case kVwInfoZero:
      PutU32(answer, 0);
      return 1;
    default:
      return 0;
  }
}

// The region copies do not check their buffers: the host supplies buffers of
// the sizes that information ids 1 and 11 report.
void* VwGetData(void* destination, XlProc* proc) {
  std::memcpy(destination, &proc->Data, sizeof proc->Data);
  return destination;
}

void* VwSetData(void* source, XlProc* proc) {
  std::memcpy(&proc->Data, source, sizeof proc->Data);
  // The buffer's bytes are not part of the position: bring them back too.
  xl::ReaderAfterRestore(proc);
  return source;
}

void* VwGetSectionData(void* destination, XlProc* proc) {
  std::memcpy(destination, &proc->SectionData, sizeof proc->SectionData);
  return destination;
}

void* VwSetSectionData(void* source, XlProc* proc) {
  std::memcpy(&proc->SectionData, source, sizeof proc->SectionData);
  return source;
}

uint32_t VwStreamReadRecord(uint32_t value) { return value; }

}  // extern "C"
