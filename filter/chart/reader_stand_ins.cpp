#include "filter/chart/reader_stand_ins.h"

namespace xl {
void PutCatLabels(int32_t, uint32_t, XlProc*) {}

int32_t DoCats(XlProc*) { return kChartReadOn; }

}  // namespace xl
