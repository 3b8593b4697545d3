// The release of an open: every block the open and the sections allocated
// is owned by the instance and freed here, whichever subsystem filled it.
#include "filter/frame/base/open_state.h"

#include <cstdlib>

#include "filter/frame/base/block_io.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/base/xllm_list.h"
#include "filter/tables/biff_versions.h"

namespace xl {
namespace {

// Gives back what an open gathered in XlWorkState and marks the instance closed. MyCloseFile runs
// through all of it, while the character-set pairs and the cell index can also be released by
// themselves. Each pointer is cleared once its block is freed, so a repeated call passes null to
// std::free, which does nothing.
template <class T>
void Release(T*& block) {
  std::free(block);
  block = nullptr;
}

void FreeRowTable(RowTable* table) {
  // Only Owner is passed to free. Base is merely cleared, so that it does not outlive the block.
  Release(table->Owner);
  table->Base = nullptr;
  table->Count = 0;
  table->Capacity = 0;
}

}  // namespace

void ReleaseCharsetPairs(XlProc* proc) {
  XlWorkState& w = proc->Work;
  std::free(w.CharsetPairTable);
  w.CharsetPairTable = nullptr;
  // Counts and capacities go to 0 with their tables, so none describes a freed block.
  w.CharsetPairCount = 0;
  w.CharsetPairCapacity = 0;
  std::free(w.CharsetIndex);
  w.CharsetIndex = nullptr;
  w.CharsetIndexSize = 0;
}

void ReleaseCellIndex(XlProc* proc) {
  XlWorkState& w = proc->Work;
  Release(w.CellIndexBlock);
  w.CellIndexCount = 0;
  w.CellIndexCapacity = 0;
  w.CellIndexBuiltFrom = 0;
  w.CellIndexSheet = 0;
}

bool FileIsClosed(const XlProc* proc) { return proc->Work.FileClosed != 0; }

bool IsChartFile(const XlProc* proc) { return IsChartFileVersion(proc->Work.BiffVersion); }

void MyCloseFile(XlProc* proc) {
  XlWorkState& w = proc->Work;
  Release(w.SstIndexBlock);
  w.SstIndexBase = nullptr;
  Release(w.SstSegmentEnds);
  w.SstSegmentCount = 0;
  Release(w.SstBufferBlock);
  w.SstBufferBase = nullptr;
  FreeRowTable(&w.RowSpanTable);
  FreeRowTable(&w.RowCache);
  Release(w.HiddenRowList);
  w.HiddenRowCount = 0;
  w.HiddenRowsKnown = 0;
  Release(w.DataLabelList);
  w.DataLabels = ChartListState{};
  Release(w.CacheCellList);
  w.CacheCells = ChartListState{};
  Release(w.EmbeddedChartQueueBlock);
  w.EmbeddedChartQueueBase = nullptr;
  Release(w.PaletteTable);
  Release(w.SheetKindTable);
  Release(w.ChartSectionBits);
  Release(w.SheetBofTable);
  w.SheetDirectoryCapacity = 0;
  Release(w.SheetExtentTable);
  w.SheetExtentCapacity = 0;
  Release(w.SectionsBeforeTable);
  w.SectionsBeforeEntries = 0;
  Release(w.SubstreamTable);
  w.SubstreamCount = 0;
  w.SubstreamsListed = 0;
  ReleaseCharsetPairs(proc);
  ReleaseCellIndex(proc);
  Release(w.XfFormatTableBlock);
  w.XfFormatTable = nullptr;
  Release(w.StyleRecordIndex);
  Release(w.BlipTable);
  w.BlipTableCount = 0;
  w.BlipTableState = 0;
  // The sheet's hyperlink list is normally consumed by the next section
  // start; a host that closes before that must not leak it.
  XLLMFreeList(w.HyperlinkList);
  // Keeps a second close from handing the same list to XLLMFreeList again.
  w.HyperlinkList = nullptr;
  // Without the flag a handle stays open and keeps its value in FileHandle.
  if (w.WorkbookStreamOpen != 0 && w.FileHandle != nullptr) {
    VwBlockClose(w.FileHandle);
    w.FileHandle = nullptr;
  }
  w.WorkbookStreamOpen = 0;
  // The view has no flag of its own, so a non-null pointer alone decides that it is closed.
  if (w.HeaderView != nullptr) {
    VwBlockClose(w.HeaderView);
    w.HeaderView = nullptr;
  }
  // Every path through the function reaches this line. ReaderAfterRestore tests the flag and then
  // leaves the buffer alone.
  w.FileClosed = 1;
}

}  // namespace xl
