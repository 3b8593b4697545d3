// The filter-access library of this stand-in host offers no drawing support
// filter: every open reports an error, so the filter reads drawings itself.
#include "core/common/qx_fa.h"

extern "C" {

FASupportFilterHandle FAOpenSupportFilter(BlockFile*, uint16_t, SupportFilterRoutines* routines,
                                          uint16_t*, uint16_t* error) {
  if (routines != nullptr) *routines = SupportFilterRoutines{};
  if (error != nullptr) *error = 1;
  return nullptr;
}

XlProc* FASwitchFilterContext(void*, void*) { return nullptr; }

void FACloseSupportFilter(FASupportFilterHandle) {}

}  // extern "C"
