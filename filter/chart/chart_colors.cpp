/*
 * Builds colour words from a file's colour, from the built-in chart palette, or by darkening the
 * current palette's entry for the series. Nothing here changes XlProc, so SeriesIndex and the
 * palette must be set before the shades are asked for.
 */
#include "filter/chart/chart_colors.h"

#include "filter/chart/chart_version.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/palettes.h"

namespace xl {
namespace {

constexpr uint32_t kRgbMask = 0xFFFFFF;

// Each of the three channels of `word` through `shade`.
template <typename Shade>
uint32_t ShadeChannels(uint32_t word, Shade shade) {
  uint32_t out = 0;
  // Neither shade used here exceeds its channel, so nothing spills into the next one: 200 becomes
  // 150 in the first shade and 100 in the second.
  for (uint32_t shift = 0; shift < 24; shift += 8) out |= shade((word >> shift) & 0xFF) << shift;
  return out | kColorWordFlag;
}

uint32_t ShadeBase(const XlProc* proc) {
  const auto& w = proc->Work;
  if (w.PaletteCount == 0 || w.PaletteTable == nullptr) return 0;
  return w.PaletteTable[(proc->Data.SeriesIndex + 24) % w.PaletteCount];
}

}  // namespace

uint32_t ChartFileColor(uint32_t word) { return (word & kRgbMask) | kColorWordFlag; }

uint32_t ChartPaletteIndex(uint32_t base, const XlProc* proc) {
  const uint32_t count = proc->Work.PaletteCount;
  uint32_t k = count == 0 ? base : base % count;
  // With PaletteCount 100, base 90 survives the first modulo and becomes 26 here; unreduced it
  // would index past ChartFilePalette.
  if (k >= kBuiltInPaletteSize) k %= kBuiltInPaletteSize;
  return k;
}

uint32_t AutoColorOffset(bool excel4_colors, const XlProc* proc) {
  return IsBiff5PlusChart(proc) && !excel4_colors ? 24 : 2;
}

uint32_t ChartAutoColor(uint32_t base, const XlProc* proc) {
  return ColorWord(ChartFilePalette[ChartPaletteIndex(base, proc)]);
}

uint32_t ChartFirstShade(const XlProc* proc) {
  return ShadeChannels(ShadeBase(proc), [](uint32_t c) { return c - (c >> 2); });
}

uint32_t ChartSecondShade(const XlProc* proc) {
  return ShadeChannels(ShadeBase(proc), [](uint32_t c) { return c >> 1; });
}

}  // namespace xl
