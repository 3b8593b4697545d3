// The one sheet numbering of cell references.
//
// A reference names its sheet by the sheet's BOUNDSHEET position (0-based:
// the place of its BOUNDSHEET record among the workbook's), either directly
// (BIFF5 sheet fields) or through an EXTERNSHEET entry (BIFF8). The host
// knows sheets only as sections, numbered from 0 in the order VwStreamSection
// announces them. A position becomes a section number by counting the sheets
// before it that become sections (XlSheetKind 1, 2, 7 and 8); a sheet that is
// no section (an empty worksheet, a module, a macro sheet, a very hidden or
// hidden chart sheet) has no number, and references to it add nothing.
//
// A workbook shown as an OLE object (OLESIZE) shows one sheet only, as
// section 0: only that sheet has a number.
//
// XlProc fields read: BoundSheetCount, CurrentBoundSheet, the sheet
// directory (SheetKindTable), OleSizeRangeMode, ExternSheetPresent,
// ExternSheetCount, ExternSheetMap, ExternSheetOwnBook.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// Neither a BOUNDSHEET position nor a section number.
inline constexpr uint32_t kNoSheet = 0xFFFFFFFF;

// The section number of BOUNDSHEET position `position`, or kNoSheet when
// that sheet is no section or lies beyond the sheet directory.
uint32_t SectionOfBoundSheet(uint32_t position, const XlProc* proc);

// The sections of the sheets at BOUNDSHEET positions `first` to `last`, in
// order: StartSectionWalk, then NextSectionInWalk until it answers false.
// The walk costs one pass over the positions up to `last`, however many
// sections it yields.
struct SectionWalk {
  uint32_t position;  // the next position to look at
  uint32_t last;      // the last position to look at (first > last: none)
  uint32_t section;   // the section number of the next section met
};
SectionWalk StartSectionWalk(uint32_t first, uint32_t last, const XlProc* proc);
// The next section of the walk: its number in `section`, its position in
// `position`. False when no more lie in the walk's range.
bool NextSectionInWalk(SectionWalk* walk, uint32_t* section, uint32_t* position,
                       const XlProc* proc);

// The BOUNDSHEET position of section `section`, or kNoSheet when no sheet
// of the directory becomes that section.
uint32_t BoundSheetOfSection(uint32_t section, const XlProc* proc);

// The BOUNDSHEET position a BIFF8 reference names through XTI entry `xti`,
// or kNoSheet: no EXTERNSHEET record, an index beyond its entries, an entry
// of another workbook (its SUPBOOK is not the workbook's own) or a deleted
// sheet (0xFFFE, 0xFFFF).
uint32_t BoundSheetOfXti(uint16_t xti, const XlProc* proc);

// Whether XTI entry `xti` exists and points into this workbook.
bool XtiNamesOwnBook(uint16_t xti, const XlProc* proc);

}  // namespace xl
