// The codes of the chart tree a chart section sends.
//
// `SoChartObject`(code, size, record) opens or closes a branch of the chart
// tree, or is a self-contained record; `SoChartAttribute`(code, size, record)
// describes the object opened last. Each code has one routine and one
// payload size (0: no payload); the senders and the recording host both read
// them from kChartCodes, and a call whose size differs from its code's is a
// protocol error.
#pragma once

#include <array>
#include <cstdint>

namespace xl {

// Each enumerator has one row in kChartCodes that gives its routine and payload size, so a new
// code needs a row there too; without one the header still compiles and ChartCodeInfoOf returns
// null for it. PutChartObject and PutChartAttribute send these values unchanged, so renumbering
// one changes the output.
enum class ChartCode : uint32_t {
  kSlicePen = 0x101,
  kSliceBrush = 0x102,
  kFillKind = 0x107,
  kFillBackground = 0x108,
  kPictureFill = 0x10F,
  kItemBegin = 0x400,
  kItemEnd = 0x401,
  kChartBegin = 0x410,
  kChartEnd = 0x411,
  kPlotFrame = 0x412,
  kChartVersion = 0x413,
  kChartType = 0x414,
  kChartFlags = 0x415,
  kLegendBegin = 0x420,
  kLegendEnd = 0x421,
  kLegendFrame = 0x422,
  kLegendPlacement = 0x423,
  kLegendOrientation = 0x424,
  kLegendEntries = 0x425,
  kLegendPosition = 0x426,
  kAxisBegin = 0x430,
  kAxisEnd = 0x431,
  kAxisFlags = 0x432,
  kAxisMinimum = 0x433,
  kAxisMaximum = 0x434,
  kAxisMajorUnit = 0x437,
  kAxisMinorUnit = 0x438,
  kAxisPen = 0x43B,
  kValueAxisPosition = 0x43D,
  kMajorTicks = 0x43E,
  kMinorTicks = 0x43F,
  kAxisType = 0x440,
  kMajorGridPen = 0x441,
  kMinorGridPen = 0x442,
  kTickLabelFormat = 0x444,
  kAxisGrid = 0x450,
  kTextBegin = 0x460,
  kTextEnd = 0x461,
  kSeriesBegin = 0x470,
  kSeriesEnd = 0x471,
  kSeriesType = 0x472,
  kSeriesFlags = 0x473,
  kMarker = 0x475,
  kSeriesAxisGroup = 0x476,
  kDataLabelFlags = 0x477,
  kDataLabelFrame = 0x478,
  // Unlike kSeriesEnd or kTextEnd this is an attribute with a 4-byte payload, so it goes out
  // through PutChartAttribute and closes no branch.
  kDataLabelEnd = 0x479,
  kSeriesPen = 0x47A,
  kSeriesBrush = 0x47B,
  kValuesBegin = 0x47C,
  kValuesEnd = 0x47D,
  kSeriesZero = 0x480,
  kCategoriesBegin = 0x481,
  kCategoriesEnd = 0x482,
  kCategoryValuesBegin = 0x483,
  kCategoryValuesEnd = 0x484,
  kCategoryLabelsBegin = 0x485,
  kCategoryLabelsEnd = 0x486,
  kFirstShade = 0x487,
  kSecondShade = 0x488,
  kSeriesLabelFont = 0x48A,
  kPointLabelFont = 0x48B,
  kSeriesNumberFormat = 0x48C,
  // This code, kView3D and kBarInfo have no end code: each goes out in one call with sizeof its
  // struct, so a field added to PieInfo, View3DInfo or BarInfo needs the new size in kChartCodes
  // as well.
  kPieInfo = 0x490,
  kView3D = 0x492,
  kBarInfo = 0x493,
};

// kObject stands for SoChartObject and kAttribute for SoChartAttribute. The number of a code does
// not tell which applies: 0x440 is an object between the attributes 0x43F and 0x441.
enum class ChartRoutine : uint8_t { kObject, kAttribute };

struct ChartCodeInfo {
  ChartCode code;
  ChartRoutine routine;
  // PutChartWord sends exactly 4 bytes, so it fits only attribute rows with 4 here. A begin code
  // may carry data too: kTextBegin has 124 bytes.
  uint32_t size;     // payload bytes
  const char* name;  // for traces
};

namespace chart_catalogue {
// The one-letter names reach the table through the using directive inside its lambda, so including
// this header does not add them to xl itself.
inline constexpr ChartRoutine O = ChartRoutine::kObject;
inline constexpr ChartRoutine A = ChartRoutine::kAttribute;
using C = ChartCode;
}  // namespace chart_catalogue

// Sorted by code.
inline constexpr auto kChartCodes = [] {
  using namespace chart_catalogue;
  // std::to_array takes the length from the rows, so a new row needs no count changed, but it must
  // stand at its numeric place: one for 0x416 would go between kChartFlags (0x415) and
  // kLegendBegin (0x420).
  return std::to_array<ChartCodeInfo>({
      {C::kSlicePen, A, 16, "slice pen"},
      {C::kSliceBrush, A, 12, "slice brush"},
      {C::kFillKind, A, 4, "fill kind"},
      {C::kFillBackground, A, 4, "fill background"},
      {C::kPictureFill, A, 20, "picture fill"},
      {C::kItemBegin, O, 0, "item begin"},
      {C::kItemEnd, O, 0, "item end"},
      {C::kChartBegin, O, 0, "chart begin"},
      {C::kChartEnd, O, 0, "chart end"},
      {C::kPlotFrame, A, 116, "plot frame"},
      {C::kChartVersion, A, 4, "chart version"},
      {C::kChartType, A, 4, "chart type"},
      {C::kChartFlags, A, 4, "chart flags"},
      {C::kLegendBegin, O, 0, "legend begin"},
      {C::kLegendEnd, O, 0, "legend end"},
      {C::kLegendFrame, A, 116, "legend frame"},
      {C::kLegendPlacement, A, 4, "legend placement"},
      {C::kLegendOrientation, A, 4, "legend orientation"},
      {C::kLegendEntries, A, 4, "legend entries"},
      {C::kLegendPosition, A, 4, "legend position"},
      {C::kAxisBegin, O, 4, "axis begin"},
      {C::kAxisEnd, O, 0, "axis end"},
      {C::kAxisFlags, A, 4, "axis flags"},
      {C::kAxisMinimum, A, 16, "axis minimum"},
      {C::kAxisMaximum, A, 16, "axis maximum"},
      {C::kAxisMajorUnit, A, 16, "axis major unit"},
      {C::kAxisMinorUnit, A, 16, "axis minor unit"},
      {C::kAxisPen, A, 16, "axis pen"},
      {C::kValueAxisPosition, A, 4, "value axis position"},
      {C::kMajorTicks, A, 4, "major ticks"},
      {C::kMinorTicks, A, 4, "minor ticks"},
      {C::kAxisType, O, 4, "axis type"},
      {C::kMajorGridPen, A, 16, "major grid pen"},
      {C::kMinorGridPen, A, 16, "minor grid pen"},
      {C::kTickLabelFormat, A, 4, "tick label format"},
      {C::kAxisGrid, O, 24, "axis grid"},
      {C::kTextBegin, O, 124, "text begin"},
      {C::kTextEnd, O, 0, "text end"},
      {C::kSeriesBegin, O, 4, "series begin"},
      {C::kSeriesEnd, O, 0, "series end"},
      {C::kSeriesType, A, 4, "series type"},
      {C::kSeriesFlags, A, 4, "series flags"},
      {C::kMarker, A, 36, "marker"},
      {C::kSeriesAxisGroup, A, 4, "series axis group"},
      {C::kDataLabelFlags, A, 4, "data label flags"},
      {C::kDataLabelFrame, A, 116, "data label frame"},
      {C::kDataLabelEnd, A, 4, "data label end"},
      {C::kSeriesPen, A, 16, "series pen"},
      {C::kSeriesBrush, A, 12, "series brush"},
      {C::kValuesBegin, O, 0, "values begin"},
      {C::kValuesEnd, O, 0, "values end"},
      {C::kSeriesZero, A, 4, "series zero"},
      {C::kCategoriesBegin, O, 0, "categories begin"},
      {C::kCategoriesEnd, O, 0, "categories end"},
      {C::kCategoryValuesBegin, O, 0, "category values begin"},
      {C::kCategoryValuesEnd, O, 0, "category values end"},
      {C::kCategoryLabelsBegin, O, 0, "category labels begin"},
      {C::kCategoryLabelsEnd, O, 0, "category labels end"},
      {C::kFirstShade, A, 12, "first shade"},
      {C::kSecondShade, A, 12, "second shade"},
      {C::kSeriesLabelFont, A, 4, "series label font"},
      {C::kPointLabelFont, A, 4, "point label font"},
      {C::kSeriesNumberFormat, A, 4, "series number format"},
      {C::kPieInfo, O, 36, "pie info"},
      {C::kView3D, O, 112, "3-d view"},
      {C::kBarInfo, O, 32, "bar info"},
  });
}();

// The catalogue entry of `code`, or null for a code the catalogue does not have.
constexpr const ChartCodeInfo* ChartCodeInfoOf(uint32_t code) {
  // Compares raw numbers one by one, so any word may be passed: 0x415 finds the chart flags row,
  // while 0x416 runs through the whole table and ends in null. The pointer leads into kChartCodes
  // itself and is not to be freed.
  for (const ChartCodeInfo& info : kChartCodes)
    if (static_cast<uint32_t>(info.code) == code) return &info;
  return nullptr;
}

constexpr bool ChartCodesSorted() {
  // Starts at 1 so that each row has a predecessor. The test is >= and not >, so a code entered
  // twice fails just as a misplaced one does.
  for (std::size_t i = 1; i < kChartCodes.size(); ++i)
    if (kChartCodes[i - 1].code >= kChartCodes[i].code) return false;
  return true;
}
// Turns a misplaced or repeated row into a compile error; an enumerator without a row goes
// unnoticed.
static_assert(ChartCodesSorted());

}  // namespace xl
