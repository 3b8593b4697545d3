// What an open holds, and its release.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// Releases every block the open and the sections allocated and closes the
// stream and the view the open made. Safe to call twice. Afterwards the
// instance refuses to read on until it is opened again.
void MyCloseFile(XlProc* proc);

// True once MyCloseFile released this open: entry points must not touch it.
bool FileIsClosed(const XlProc* proc);

// Whether the file is a chart file of Excel 2.x to 4.0 (BiffVersion 0x20, 0x30, 0x40).
bool IsChartFile(const XlProc* proc);

// Frees the character-set pairs of the text styles (part of MyCloseFile).
void ReleaseCharsetPairs(XlProc* proc);

// Frees the cell index of an out-of-order sheet (part of MyCloseFile and of
// the sheet's end).
void ReleaseCellIndex(XlProc* proc);

}  // namespace xl
