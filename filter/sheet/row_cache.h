// The row cache: row heights, row styles, BIFF2 row flags, spans of hidden
// rows and hyperlink ranges of the current sheet.
#pragma once

#include <cstdint>

#include "core/common/block_file.h"

struct XlProc;

namespace xl {

struct RowCacheEntry;

// Reads the run of ROW records that starts with the record whose header was
// just read (id, length) into the cache; leaves the reader at the header of
// the first record that is not a ROW record. `templ` gives the sheet number,
// the default height and XF 0xFFFF.
void CacheBlockOfRows(BlockFile* file, uint16_t id, uint16_t length, const RowCacheEntry* templ,
                      XlProc* proc);
// Adds a copy of `entry`: a row (link 0) or a hyperlink range (link 1).
void AddToRowCache(const RowCacheEntry* entry, uint16_t link, XlProc* proc);
// Re-reads the ROW records from FirstSpanOffset up to SavedPosition.
void ReprocessROWRecords(BlockFile* file, XlProc* proc);

}  // namespace xl
