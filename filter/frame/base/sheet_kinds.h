// What each BOUNDSHEET of a workbook becomes: the kind the globals pass
// gives it and the walker, the section start and the read loops act on.
#pragma once

#include <cstdint>

namespace xl {

// XlSheetKind: what each BOUNDSHEET of a workbook becomes.
enum XlSheetKind : uint8_t {
  kSheetNotShown = 0,   // very hidden worksheet, hidden chart sheet, visible macro sheet, other
  kSheetWorksheet = 1,  // visible worksheet with content
  kSheetChart = 2,      // visible chart sheet
  kSheetModule = 3,
  kSheetHiddenMacro = 4,
  kSheetEmpty = 5,          // worksheet without content
  kSheetUnsupported = 6,    // worksheet whose only objects are unsupported
  kSheetEmbeddedChart = 7,  // visible worksheet holding an embedded chart
  kSheetHidden = 8,         // hidden worksheet with content or an embedded chart
};

inline constexpr bool IsSection(uint8_t kind) {
  return kind == kSheetWorksheet || kind == kSheetChart || kind == kSheetEmbeddedChart ||
         kind == kSheetHidden;
}

}  // namespace xl
