// The host's filter-access library.
//
// When a workbook has a drawing group, the filter asks this library for the
// drawing support filter, a second filter of the host that reads Office
// Drawing data inside the instance block (see support_filter.h for the
// fields it shares with the filter).
#pragma once

#include <cstdint>

#include "core/common/block_file.h"
#include "core/common/host_types.h"

// The support filter's routines; each is called with kSupportFilterMagic and
// the instance block. Run returns non-zero when the drawing data is done.
using SupportFilterStartFn = void (*)(uint32_t magic, XlProc* proc);
using SupportFilterRunFn = int32_t (*)(uint32_t magic, XlProc* proc);
using SupportFilterCloseFn = void (*)(uint32_t magic, XlProc* proc);

inline constexpr uint32_t kSupportFilterMagic = 0x90503;
inline constexpr uint16_t kSupportFilterFileId = 0x0676;

// The routine record that `FAOpenSupportFilter` fills: start, run, two words
// the filter does not use, close.
struct SupportFilterRoutines {
  SupportFilterStartFn SupportFilterEntry;
  SupportFilterRunFn SupportFilterRun;
  void* unused[2];
  SupportFilterCloseFn SupportFilterClose;
};

using FASupportFilterHandle = void*;

extern "C" {
// Opens the support filter over `file`. Returns its handle and stores 0 in
// *error when it opened; a non-zero *error means no support filter.
FASupportFilterHandle FAOpenSupportFilter(BlockFile* file, uint16_t file_id,
                                          SupportFilterRoutines* routines, uint16_t* open_info,
                                          uint16_t* error);
// After every start or run call: returns the instance block to continue with
// and leaves the routine table to reinstall in *saved_routines.
XlProc* FASwitchFilterContext(void* context, void* saved_routines);
void FACloseSupportFilter(FASupportFilterHandle handle);
}
