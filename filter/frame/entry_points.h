// The filter's entry points. Only `VwGetRtns` is exported from the shared
// library; the host reaches all others through the table it fills.
#pragma once

#include <cstdint>

#include "core/common/vw_entry.h"

extern "C" {
int32_t VwStreamOpen(BlockFile* file, uint16_t file_id, uint32_t host_value, FilterInfo* info,
                     XlProc* proc);
int32_t VwStreamSection(BlockFile* file, XlProc* proc);
int32_t VwStreamRead(BlockFile* file, XlProc* proc);
int32_t VwStreamTell(BlockFile* file, XlProc* proc);
int32_t VwStreamSeek(BlockFile* file, XlProc* proc);
// Returns 1 once the answer is written, or 0 with `answer` untouched for an unknown id. File ids
// take two bytes each, so ask for their count first to size the buffer.
int32_t VwGetInfo(void* answer, uint16_t info_id, XlProc* proc);
void* VwGetData(void* destination, XlProc* proc);
void* VwSetData(void* source, XlProc* proc);
// Also resets the routine table for `proc`, so it has to run before VwSetSoRtn.
uint32_t VwLocalUp(uint32_t value, uint32_t* out, XlProc* proc);
uint32_t VwLocalDown(uint32_t value, uint32_t* out);
// Null when malloc fails; the caller owns the block and releases it through VwFreeProc.
XlProc* VwAllocProc();
XlProc* VwFreeProc(XlProc* proc);
void VwSetUser(SoUser user1, SoUser user2, XlProc* proc);
uint16_t VwSetSoRtn(uint16_t routine_id, SoRoutine routine, XlProc* proc);
BlockFile* VwStreamClose(BlockFile* file, XlProc* proc);
void* VwGetSectionData(void* destination, XlProc* proc);
void* VwSetSectionData(void* source, XlProc* proc);
uint32_t VwStreamReadRecord(uint32_t value);
// Entered in the table only from interface version 19; below that its slot keeps whatever the host
// had there.
BlockFile* VwDoSpecial(BlockFile* file, uint32_t data_offset, SpecialStream** stream,
                       uint32_t blip_size, uint32_t arg5, uint32_t arg6, XlProc* proc);
}
