#include "filter/chart/chart_prescan.h"

namespace xl {

void DoVectorSection(XlProc*) {}

}  // namespace xl
