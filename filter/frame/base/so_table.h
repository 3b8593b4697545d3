// The output-routine table: installing routines and the do-nothing stand-in.
#pragma once

#include <cstdint>

#include "core/common/so_routines.h"

struct XlProc;

namespace xl {

// The do-nothing routine of routine id `id`'s own type, as a table word.
SoRoutine SODummyFor(uint16_t id);

// Points every slot of the table at its do-nothing routine.
void SoResetTable(XlProc* proc);

}  // namespace xl

extern "C" uint16_t VwSetSoRtn(uint16_t routine_id, SoRoutine routine, XlProc* proc);
