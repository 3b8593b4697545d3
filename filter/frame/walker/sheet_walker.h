// The sheet walker: moving a BIFF5/BIFF8 workbook to its next section.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// SheetReadMode values of the section-start scan.
inline constexpr uint16_t kSheetScanRunning = 0;
inline constexpr uint16_t kSheetScanFound = 1;  // the section's start was found
inline constexpr uint16_t kSheetScanEnded = 3;  // the substream ended without a start

// Positions the next section: the next BOUNDSHEET of a section kind (1, 2,
// 7, 8) whose substream has something to show. Resets the per-section state
// for every sheet it looks at, reads the sheet's name, page setup, header
// and footer, page breaks, row defaults and extent, queues the embedded
// charts that stand ahead of the sheet's content, and lists the sheet's
// HLINK records in HyperlinkList. 1 when a section is positioned (the reader
// stands where its content begins unless SectionDataOffset names the
// place), 0 when none is left or the file has no sheet table.
uint16_t GotoNextXL5Sheet(XlProc* proc);

// Makes the working state the walker leaves for a section, the sheet's
// name and its HyperlinkList, that of the sheet the saved words name
// (ChosenBoundSheet; none for a queued chart). An instance that took a
// position saved by another one, or went back to an earlier one, holds
// that of another sheet (WalkedBoundSheet tells which): the name is read
// again from the sheet's BOUNDSHEET and its links listed again. Nothing
// changes when it already holds it. The reader is left where it was.
void HoldWalkedSheet(XlProc* proc);

// For the section just chosen, from SectionDataOffset (when not 0) to the
// next sheet's BOF: appends every HLINK to HyperlinkList as {SheetNumber,
// offset of its length field}, creating the list on first use (a link that
// finds no memory is dropped), and notes the first MERGEDCELLS when
// MergedCellsOffset was 0. The reader is left where it was.
void ListSheetHyperlinks(XlProc* proc);
// ListSheetHyperlinks for the sheet whose BOF is at `bof_offset`, starting
// where that sheet's extent walk stopped when the walk met no HLINK and no
// BOF that ends the listing before that place.
void ListSheetHyperlinksOf(uint32_t bof_offset, XlProc* proc);

// Reads records from `offset` to the EOF or the end of the data; the first
// STANDARDWIDTH (0x0099) sets DefaultColumnWidth from the first font's
// height. Moves the reader.
void FindStandardWidth(uint32_t offset, XlProc* proc);

// Passes over the records up to and including the next EOF: 1, the reader
// after that EOF; 0 when the data ended first.
uint16_t BypassChart(XlProc* proc);

// Called with the reader inside an embedded chart that was just queued:
// passes over the rest of it and looks at the rest of the worksheet. A
// further embedded chart sets RescanSheet := 1 and SheetChartsDone += 1; the
// worksheet's EOF or the end of the data clears both. The reader is left
// where it was.
void CheckForAnotherChart(XlProc* proc);

}  // namespace xl
