/*
 * Turns a fill-pattern code into a brush style and pattern id through the section's table of
 * registered ids.
 */
#include "filter/format/pattern_brush.h"

#include "filter/frame/base/xl_proc.h"

namespace xl {
namespace {
constexpr uint32_t kBrushPatterned = 3;
}

void PatternToBrush(ChartBrush* brush, uint16_t code, const XlProc* proc) {
  if (code == 0 || code > kPatternCount) {
    brush->style = 0;
    brush->pattern = 0;
    return;
  }
  brush->style = kBrushPatterned;
  // Codes count from 1, the table from 0: code 1 reads PatternIds[0], and code 0 has already
  // returned.
  brush->pattern = proc->SectionData.PatternIds[code - 1];
}

}  // namespace xl
