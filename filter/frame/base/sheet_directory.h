// The sheet directory of a workbook: the kind of each BOUNDSHEET ordinal
// (XlSheetKind, sheet_kinds.h), the substream position of an ordinal whose
// BOUNDSHEET position misses its BOF, and a bit per section, set for chart
// sheets. The globals pass fills it, one entry per BOUNDSHEET record it
// meets, so its size follows the records the stream holds; the walker and
// the section start read it.
//
// The tables are blocks the open owns (XlWorkState: SheetKindTable,
// ChartSectionBits, SheetBofTable, SheetDirectoryCapacity), freed by MyCloseFile; they sit
// outside the saved region, which they need not be in: nothing writes them
// after the open. The saved positions name sheets and sections by u16
// ordinals, which bounds both to kMaxSheets.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// Makes room for BOUNDSHEET ordinal `ordinal` (and for as many sections);
// new entries are 0 (kSheetNotShown). False when the ordinal is beyond
// kMaxSheets or the block cannot grow: that sheet is then never shown.
bool ReserveSheet(uint32_t ordinal, XlProc* proc);

// The kind of BOUNDSHEET ordinal `ordinal`; kSheetNotShown for one without
// an entry.
uint8_t SheetKindOf(uint32_t ordinal, const XlProc* proc);

// Sets the kind of an ordinal that has an entry; others are left alone.
void SetSheetKind(uint32_t ordinal, uint8_t kind, XlProc* proc);

// Marks section `section` (0-based) as a chart sheet, when it has an entry.
void MarkChartSection(uint32_t section, XlProc* proc);

// Records `offset` as the substream position of ordinal `ordinal` in place
// of its BOUNDSHEET's, when the ordinal has an entry.
void SetSheetBof(uint32_t ordinal, uint32_t offset, XlProc* proc);

// The substream position of ordinal `ordinal`: the one SetSheetBof recorded,
// else `position`, the BOUNDSHEET's own.
uint32_t SheetBofOf(uint32_t ordinal, uint32_t position, const XlProc* proc);

// Builds, once the kinds are final (the globals pass's end), the count of
// sections before every BOUNDSHEET position 0 to BoundSheetCount: a block
// of BoundSheetCount + 1 entries the open owns (SectionsBeforeTable), freed
// by MyCloseFile. False when the block cannot be had; SectionsBefore then
// counts by walking the kinds.
bool NumberSections(XlProc* proc);

// How many of the sheets at BOUNDSHEET positions before `position` become
// sections (XlSheetKind 1, 2, 7, 8); positions beyond BoundSheetCount count
// as BoundSheetCount. One lookup when NumberSections built the block.
uint32_t SectionsBefore(uint32_t position, const XlProc* proc);

// The BOUNDSHEET position of section `section`, or 0xFFFFFFFF when no
// sheet becomes that section: a binary search of the block.
uint32_t PositionOfSection(uint32_t section, const XlProc* proc);

// Brings the reader to where a walk over the BOUNDSHEET records to ordinal
// `wanted` starts, and returns the ordinal of the record before it: the
// BOUNDSHEET the walker chose last when `wanted` is not before it, else the
// first (BoundSheetOffset, ordinal 0). Sheets taken in order so cost one walk
// over the BOUNDSHEET records in all, not one from the first per sheet.
uint16_t StartBoundSheetWalk(uint16_t wanted, XlProc* proc);

// The substream position of BOUNDSHEET ordinal `ordinal` (from 1), read from
// its record (SheetBofOf applied). False when the workbook has no BOUNDSHEET
// records or the walk meets an EOF or the end of the data first. The reader
// is left behind the record read.
bool FindSheetBof(uint16_t ordinal, uint32_t* bof, XlProc* proc);

}  // namespace xl
