// Page-setup records of a BIFF5/BIFF8 sheet, as the sheet walker meets them
// in its section-start scan. They write the page-setup fields of
// XlSectionData, which the section start sends.
#pragma once

#include <cstdint>

#include "filter/frame/base/record_cursor.h"

struct XlProc;

namespace xl {

// PrintFlags bits.
inline constexpr uint32_t kPrintFlagScaled = 0x01;    // scale to PrintScale
inline constexpr uint32_t kPrintFlagFitPages = 0x06;  // fit to FitToPages (both bits together)
inline constexpr uint32_t kPrintFlagGridlines = 0x08;
inline constexpr uint32_t kPrintFlagHeadings = 0x10;

// Margin slot order.
enum MarginSlot : uint32_t {
  kMarginLeft = 0,
  kMarginRight = 1,
  kMarginTop = 2,
  kMarginBottom = 3,
  kMarginHeader = 4,
  kMarginFooter = 5,
};

// The per-section start values: margins 1080, 1080, 1440, 1440, 0, 0 twips
// (integers), PrintScale 100, FitToPages, PrintFlags and the page-break
// offsets 0, DefaultColumnWidth 1012. PaperWidth, PaperHeight and PageOrder
// are not touched: a sheet without SETUP keeps the previous section's.
void ResetPageSetup(XlProc* proc);

// SETUP (0x00A1): paper, scaling, fit to pages, page order, header and
// footer margins.
void DoSetup(RecCursor* cursor, XlProc* proc);
// WSBOOL (0x0081): fit to page or scale.
void DoWsBool(RecCursor* cursor, XlProc* proc);
// LEFTMARGIN, RIGHTMARGIN, TOPMARGIN, BOTTOMMARGIN (0x0026 to 0x0029).
void DoMargin(RecCursor* cursor, MarginSlot slot, XlProc* proc);
// PRINTHEADERS (0x002A) and PRINTGRIDLINES (0x002B): `flag` is set when the
// record's word is 1.
void DoPrintOption(RecCursor* cursor, uint32_t flag, XlProc* proc);

}  // namespace xl
