// The cell styles: every XF record of the file becomes one host cell style,
// tagged XF index OR 0x02000000, and its number-format index is kept in
// XfFormatTable for the cells that name the XF.
//
// The pass runs in the header phase after the fonts and the number formats,
// one batch per read call. Batches end on multiples of 50 of the XF index:
// the first call sends XFs 0 to 49, the next 50 to 99, and so on, so a file
// whose XF count is a multiple of 50 needs one more call that sends nothing.
// XfResumeIndex and XfRecordsOffset (XlData) say where the next batch
// starts; XfReadCount counts the table entries written.
//
// One style, in this order: SoOpenTag(0xA008001C, id, CellStyleDef), the
// font (SoSetFont, SoSetFontSize, its character attributes), the text
// colour, the character set (BIFF8: UTF-16), protection (attribute 151),
// SoSetCellAlign, word wrap (150, BIFF3 and later), orientation (149, BIFF4
// and later), the fill (pattern, fore and back colour), SoSetCellBorders,
// SoCloseTag. BIFF5 and later styles carry their STYLE name when the file
// has STYLE records.
//
// Cell XF indexes are u16: XF records beyond the first 65536 are passed
// over and make no style. The table grows to cover each XF it stores; when
// it cannot, the open's blocks are released and the host is told
// (SoAbort(0)): FileIsClosed() is then true.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

inline constexpr uint32_t kXfBatch = 50;
inline constexpr uint32_t kMaxXfs = 65536;

// One batch. 0 when it ended on a multiple of 50 and XF records may follow
// (call again); 1 when it met a record that is not an XF (the pass is
// complete) and after a failure to grow the table. The reader is left where
// it stood, except after that failure.
uint16_t GetXFormatInfo(XlProc* proc);

// Fills XfFormatTable and the styles' character sets with what the batches
// had kept at the position XfResumeIndex marks, when this instance holds
// less (a position restored into an instance that did not run the header
// phase): the XF records are read again without sending anything. Call it
// after HoldFontTable, which the XFs' fonts are taken from. The reader is
// left where it stood.
void HoldXfTable(XlProc* proc);

}  // namespace xl
