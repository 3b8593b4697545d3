#include "filter/sheet/page_breaks.h"

namespace xl {

void PutPageBreaks(uint32_t, XlProc*, uint32_t) {}
void PutPrintArea(XlProc*) {}

}  // namespace xl
