// The tiny host's filter-access library: no drawing support filter, so the
// filter reads drawings itself.
#include "core/common/qx_fa.h"

extern "C" {

FASupportFilterHandle FAOpenSupportFilter(BlockFile*, uint16_t, SupportFilterRoutines*, uint16_t*,
                                          uint16_t* error) {
  *error = 1;
  return nullptr;
}

XlProc* FASwitchFilterContext(void*, void*) { return nullptr; }

void FACloseSupportFilter(FASupportFilterHandle) {}

}  // extern "C"
