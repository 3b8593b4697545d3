/*
 * Turns chart record positions into signed 32-bit values: sums and products are worked out in 64
 * bits and then cut at the ends of the range, so a huge coordinate saturates instead of wrapping.
 * Scaling takes the chart area from ChartHeader, which must be filled beforehand.
 */
#include "filter/chart/chart_position.h"

#include <limits>

#include "filter/chart/chart_version.h"
#include "filter/frame/base/xl_proc.h"

namespace xl {

int32_t ClampToInt32(int64_t value) {
  constexpr int64_t kLow = std::numeric_limits<int32_t>::min();
  constexpr int64_t kHigh = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value < kLow ? kLow : value > kHigh ? kHigh : value);
}

int32_t AddClamped(int32_t a, int32_t b) { return ClampToInt32(int64_t{a} + int64_t{b}); }

int32_t ScaleChartPosition(uint32_t value, ChartAxisDirection direction, const XlProc* proc) {
  const auto v = static_cast<int32_t>(value);
  if (!IsBiff5PlusChart(proc)) return v;
  const ChartSectionHeader& area = proc->Work.ChartHeader;
  // A 64-bit extent and product: a 32-bit one overflows for wide areas.
  const int64_t extent = direction == ChartAxisDirection::kAcross
                             ? int64_t{area.right} - int64_t{area.left}
                             : int64_t{area.bottom} - int64_t{area.top};
  // In an area 15840 wide, 1000 gives 3960 and -1 gives -3. The area's left or top edge is not
  // added.
  return ClampToInt32(int64_t{v} * extent / 4000);
}

}  // namespace xl
