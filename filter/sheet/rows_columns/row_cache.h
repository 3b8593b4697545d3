// The row cache: row heights, row styles, BIFF2 row flags, spans of hidden
// rows and hyperlink ranges of the current sheet.
//
// Row facts come from the sheet's ROW records (0x0008 BIFF2, 0x0208 BIFF3 to
// BIFF8), read a run at a time by CacheBlockOfRows; rows that are neither
// hidden nor different from the default row are not stored, runs of hidden
// rows become spans in RowSpanTable, the rest become row entries of RowCache.
// Hyperlink ranges enter RowCache at the section start. A lookup that finds
// nothing gives the default row: height DefaultRowHeight, no XF, no flags.
#pragma once

#include <cstdint>

#include "core/common/block_file.h"

struct XlProc;

namespace xl {

struct RowCacheEntry;

// Neither table grows beyond this many entries: what would go beyond is
// dropped, and lookups then give the default row for it.
inline constexpr uint32_t kRowTableLimit = 1u << 20;

// RowCacheEntry::Xf of a row that names no XF of its own.
inline constexpr uint16_t kNoRowXf = 0xFFFF;

// Reads the run of ROW records that starts with the record whose header was
// just read (id, length) into the cache; leaves the reader at the header of
// the first record that is not a ROW record. `templ` gives the sheet number,
// the default height and XF 0xFFFF.
void CacheBlockOfRows(BlockFile* file, uint16_t id, uint16_t length, const RowCacheEntry* templ,
                      XlProc* proc);
// For a sheet whose ROW records are all read in one pass (one read through
// its cell index): drops the spans of hidden rows held so far, marks the
// sheet's rows as cached and reads the sheet's ROW records that stand
// between its BOF and `until` into the cache. Gives the offset from which
// the pass goes on: `until`, or the header behind a run of ROW records that
// reaches past it. The reader position is not kept.
uint32_t CacheSheetRowsAhead(BlockFile* file, uint32_t until, XlProc* proc);
// Adds a copy of `entry`: a row (link 0) or a hyperlink range (link 1).
void AddToRowCache(const RowCacheEntry* entry, uint16_t link, XlProc* proc);
// Re-reads the ROW records from FirstSpanOffset up to SavedPosition; the
// rebuilt span 0 of RowSpanTable goes on. The caller re-seeks the reader.
void ReprocessROWRecords(BlockFile* file, XlProc* proc);

// The row named by probe->Row on the current sheet: 0 when RowCacheSheet is
// not SheetNumber (nothing known yet), else 1 with the probe filled from the
// cached row, a span of hidden rows (height 0, XF 0xFFFF) or the default row.
[[nodiscard]] int32_t CheckRowCache(RowCacheEntry* probe, XlProc* proc);
// The sum of the heights CheckRowCache gives rows first to end - 1 of the
// current sheet; 0 when RowCacheSheet is not SheetNumber. The default
// height counts for every row, corrected for the rows the tables hold, so
// the work follows the rows the sheet's ROW records describe, not end -
// first.
[[nodiscard]] uint64_t CachedRowHeightTotal(uint32_t first, uint32_t end, XlProc* proc);
// 1 with the probe filled when a hyperlink range of the current sheet has its
// top-left cell at (probe->RangeFirstRow, probe->RangeFirstColumn), else 0.
[[nodiscard]] int32_t CheckHyperLinkCache(RowCacheEntry* probe, XlProc* proc);
// The entry of `row` on the current sheet. When the sheet's rows were never
// cached, first looks ahead through the sheet's INDEX and DBCELL records for
// the row's block, once per sheet. The reader position is the same on return.
RowCacheEntry GetRowInfo(BlockFile* file, uint32_t row, XlProc* proc);
// GetRowInfo(file, row).Height, in twips.
uint32_t GetRowHeight(uint32_t row, BlockFile* file, XlProc* proc);
// The sum of GetRowHeight over rows first to end - 1 (0 when end <= first),
// with the look-ahead of GetRowInfo for `first`, in a time that follows the
// rows the cache holds, for objects that lie over rows the grid has passed:
// a row that its ROW record hides counts 0 even when the read step no
// longer holds its span. The reader position is the same on return.
uint64_t GetRowHeightTotal(uint32_t first, uint32_t end, BlockFile* file, XlProc* proc);

}  // namespace xl
