/*
 * Emits one character per call, consuming a trail byte only when one remains.
 */
#include "filter/chart/record_text.h"

#include "filter/frame/base/so_call.h"

namespace xl {

void PutLeadByteCharacter(RecCursor* text, uint8_t lead, uint32_t count, uint32_t* i,
                          XlProc* proc) {
  uint8_t trail = 0;
  // Count is tested first, so a final lead byte reads nothing.
  if (*i + 1 < count && GetRecU8(text, &trail, proc) == 0) {
    ++*i;
    SoEmitChar(uint32_t{lead} << 8 | trail, proc);
  } else {
    SoEmitChar(lead, proc);
  }
}

}  // namespace xl
