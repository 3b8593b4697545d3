#include "filter/chart/references/sheet_numbering.h"

#include <algorithm>

#include "filter/frame/base/sheet_directory.h"
#include "filter/frame/base/sheet_kinds.h"
#include "filter/frame/base/xl_proc.h"

namespace xl {
namespace {

// The sheet directory's kinds are kept by ordinal, the position + 1.
bool IsSectionAt(uint32_t position, const XlProc* proc) {
  return IsSection(SheetKindOf(position + 1, proc));
}

// The one sheet an OLE object's workbook shows.
uint32_t ShownSheet(const XlProc* proc) {
  const uint16_t ordinal = proc->Data.CurrentBoundSheet;
  return ordinal != 0 ? uint32_t{ordinal} - 1 : kNoSheet;
}

}  // namespace

SectionWalk StartSectionWalk(uint32_t first, uint32_t last, const XlProc* proc) {
  // Positions at or beyond the directory name no sheet: the walk never
  // reads the kinds past BoundSheetCount (SheetKindOf also answers
  // kSheetNotShown for an ordinal the table has no room for).
  const uint32_t count = proc->Data.BoundSheetCount;
  SectionWalk walk{first, count == 0 ? 0 : std::min(last, count - 1), 0};
  if (count == 0) walk.position = 1;
  if (proc->Work.OleSizeRangeMode != 0) {
    // The one sheet shown: section 0 when the range holds it.
    const uint32_t shown = ShownSheet(proc);
    const bool inside = shown != kNoSheet && first <= shown && shown <= walk.last;
    walk.position = inside ? shown : 1;
    walk.last = inside ? shown : 0;
    return walk;
  }
  if (count != 0) walk.section = SectionsBefore(std::min(first, walk.last + 1), proc);
  return walk;
}

bool NextSectionInWalk(SectionWalk* walk, uint32_t* section, uint32_t* position,
                       const XlProc* proc) {
  while (walk->position <= walk->last) {
    const uint32_t p = walk->position++;
    if (proc->Work.OleSizeRangeMode == 0 && !IsSectionAt(p, proc)) continue;
    *section = walk->section++;
    *position = p;
    return true;
  }
  return false;
}

uint32_t SectionOfBoundSheet(uint32_t position, const XlProc* proc) {
  if (position == kNoSheet) return kNoSheet;
  if (proc->Work.OleSizeRangeMode != 0) {
    SectionWalk walk = StartSectionWalk(position, position, proc);
    uint32_t section = kNoSheet, found = 0;
    return NextSectionInWalk(&walk, &section, &found, proc) ? section : kNoSheet;
  }
  // One lookup: the count of sections before every position is built once
  // per open (NumberSections), as references ask for it per token.
  if (position >= proc->Data.BoundSheetCount || !IsSectionAt(position, proc)) return kNoSheet;
  return SectionsBefore(position, proc);
}

uint32_t BoundSheetOfSection(uint32_t section, const XlProc* proc) {
  if (proc->Work.OleSizeRangeMode != 0) return section == 0 ? ShownSheet(proc) : kNoSheet;
  return PositionOfSection(section, proc);
}

bool XtiNamesOwnBook(uint16_t xti, const XlProc* proc) {
  const XlData& d = proc->Data;
  return d.ExternSheetPresent != 0 && xti < d.ExternSheetCount && xti < kExternSheetMapSize &&
         d.ExternSheetOwnBook[xti] != 0;
}

uint32_t BoundSheetOfXti(uint16_t xti, const XlProc* proc) {
  if (!XtiNamesOwnBook(xti, proc)) return kNoSheet;
  const uint16_t sheet = proc->Data.ExternSheetMap[xti];
  return sheet >= 0xFFFE ? kNoSheet : sheet;
}

}  // namespace xl
