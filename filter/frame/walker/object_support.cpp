// Supported drawing-object types, by BIFF version.
//
// BIFF5 OBJ types: 5 chart, 8 picture, 10, 21 to 24 and every type above 25
// are shown; lines, rectangles, buttons, text boxes and the like (0 to 4, 6,
// 7, 9, 11 to 20) and comments (25) are not. BIFF8 shows every type but
// comments. Other versions show every type.
#include "filter/frame/walker/object_support.h"

#include "filter/frame/base/xl_proc.h"
#include "filter/tables/biff_versions.h"

namespace xl {
namespace {

constexpr uint16_t kObjComment = 25;

bool Biff5Supported(uint16_t type) {
  switch (type) {
    case 5:
    case 8:
    case 10:
    case 21:
    case 22:
    case 23:
    case 24:
      return true;
    default:
      return type > kObjComment;
  }
}

}  // namespace

uint16_t XlCheckIfSupportedObjectType(uint16_t object_type, const XlProc* proc) {
  switch (proc->Work.BiffVersion) {
    case kVersionBiff5:
      return Biff5Supported(object_type) ? 1 : 0;
    case kVersionBiff8:
      return object_type != kObjComment ? 1 : 0;
    default:
      return 1;
  }
}

}  // namespace xl
