// Reading the fields of the cell record the grid cursor holds.
//
// The record's id and the count of its bytes not yet read are RecordId and
// RecordLength in XlData, so that a record (a MULRK, between its entries) can
// stay pending across read calls and saved positions. Every field is taken
// through these helpers: a field that the record no longer holds is not read
// and RecordLength never wraps, so a short record cannot make a handler read
// into the record behind it.
#pragma once

#include <cstdint>
#include <span>

struct XlProc;

namespace xl {

// SheetReadMode values of the grid.
inline constexpr uint16_t kReadScan = 1;       // no cell record pending: scan for the next one
inline constexpr uint16_t kReadPending = 2;    // a cell record is pending at the pending position
inline constexpr uint16_t kReadExhausted = 3;  // the range of the sheet is exhausted

inline constexpr uint32_t kNoColumn = 0xFFFFFFFF;

// The next u8 / u16 / u32 of the pending record; 0 (nothing read) when the
// record has fewer bytes left.
uint8_t TakeCellU8(XlProc* proc);
uint16_t TakeCellU16(XlProc* proc);
uint32_t TakeCellU32(XlProc* proc);
// The next destination.size() bytes; zeros (nothing read) when the record
// has fewer bytes left.
void TakeCellBytes(std::span<uint8_t> destination, XlProc* proc);
// Passes over what is left of the pending record: the reader is at the next
// record's header and RecordLength is 0.
void SkipCellRest(XlProc* proc);

// Entry size of a MULRK (6) or MULBLANK (2) record; 0 for other ids.
uint16_t MulEntrySize(uint16_t id);

// Whether a cell record carries the BIFF2 form, 3 attribute bytes where
// later versions carry an XF index: BLANK, INTEGER, NUMBER and BOOLERR of
// BIFF2, and FORMULA 0x0006 outside BIFF5 and BIFF8 (which use that id with
// an XF index).
bool IsBiff2CellForm(uint16_t id, uint16_t biff_version);

}  // namespace xl
