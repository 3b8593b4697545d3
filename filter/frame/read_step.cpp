// VwStreamRead, VwStreamSeek and VwStreamTell: one bounded step per call.
//
// Every step starts from the saved position: the reader is re-seeked to
// SavedPosition, and the palette table, the font and XF tables of the header
// phase and the open span of hidden rows are rebuilt from XlData where this
// instance does not hold what XlData describes, so the host may restore a
// saved XlData between any two calls, also into an instance that opened the
// file afresh. The first calls after the open run the header phase (fonts,
// the file's number formats, the built-in formats, cell styles in batches);
// its steps return without saving the position, so the content that follows
// still starts where the section start left the reader. Later calls run the
// worksheet or chart read loop and save the position again.
//
// Once a fatal condition has released the open's blocks, every entry point
// refuses the open without touching them; a failed repositioning of the host
// file ends the step with -1 rather than reading from the wrong place.
#include <cstdint>

#include "core/common/so_checkpoints.h"
#include "filter/chart/read_loop.h"
#include "filter/format/cell_styles.h"
#include "filter/format/fonts.h"
#include "filter/format/number_formats.h"
#include "filter/format/palette.h"
#include "filter/frame/base/block_io.h"
#include "filter/frame/base/open_state.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/entry_points.h"
#include "filter/frame/section_start.h"
#include "filter/sheet/cell_index.h"
#include "filter/sheet/read_loop.h"
#include "filter/sheet/rows_columns/row_cache.h"
#include "filter/tables/code_pages.h"

namespace xl {
namespace {

constexpr uint32_t kOpenSpan = 0xFFFFFFFF;

RowCacheEntry& SpanEntry(uint32_t i, XlProc* proc) { return proc->Work.RowSpanTable.Base[i]; }

// Rebuilds span 0 of the hidden-row table from the resume words.
void RebuildSpans(XlProc* proc) {
  XlData& d = proc->Data;
  RowTable& spans = proc->Work.RowSpanTable;
  if (spans.Base == nullptr || spans.Capacity == 0) return;
  // A sheet read through its cell index took the hidden rows of all its ROW
  // records when the index was built; the resume words follow a walk in
  // file order, which this sheet does not make, and would lose them.
  if (CellIndexHeld(proc)) return;
  spans.Count = 0;
  if (d.RowSpanOpen != 0 || d.RowReprocess != 0) {
    spans.Count = 1;
    if (d.FirstSpanOffset < d.LastSpanOffset) {
      d.FirstSpanOffset = d.LastSpanOffset;
      d.FirstSpanRow = d.LastSpanRow;
    }
    RowCacheEntry& first = SpanEntry(0, proc);
    first.RangeFirstRow = d.FirstSpanRow;
    first.RangeLastRow = kOpenSpan;
    first.Sheet = d.SheetNumber;
    ReprocessROWRecords(proc->Work.FileHandle, proc);
  }
  if (d.SpanResume != 0) {
    spans.Count = 1;
    RowCacheEntry& first = SpanEntry(0, proc);
    first.RangeFirstRow = d.FirstSpanRow;
    first.RangeLastRow = d.SpanResumeLastRow;
    first.Sheet = d.SheetNumber;
    d.SpanResume = 0;
  }
}

// After a header step: the open span's first row is kept for the next call.
void SpanBookkeepingHeader(XlProc* proc) {
  XlData& d = proc->Data;
  const RowTable& spans = proc->Work.RowSpanTable;
  if (d.RowSpanOpen == 0 || spans.Count == 0) return;
  const uint32_t first_row = spans.Base[spans.Count - 1].RangeFirstRow;
  if (d.LastSpanOffset != 0) {
    d.LastSpanRow = first_row;
  } else {
    d.FirstSpanRow = first_row;
  }
}

// After a worksheet step: note the span the cursor stands in, or the span
// whose ROW records the next call must re-read. The spans ahead of the
// cursor count as well: their ROW records were read with the block of rows
// the cursor is in (writers put a block's ROW records ahead of its cells),
// and the next call, which starts with an empty span table, must know them
// when the grid reaches their rows. The earliest span that holds or follows
// the cursor is re-read from, which rebuilds the later ones with it.
void SpanBookkeepingContent(XlProc* proc) {
  XlData& d = proc->Data;
  const RowTable& spans = proc->Work.RowSpanTable;
  if (spans.Count == 0) return;
  const RowCacheEntry& last = spans.Base[spans.Count - 1];
  if (d.GridRow < last.RangeFirstRow) {
    for (uint32_t c = spans.Count; c-- > 0;) {
      const RowCacheEntry& entry = spans.Base[c];
      if (d.GridRow <= entry.RangeLastRow && entry.Sheet == d.SheetNumber) {
        d.LastSpanRow = entry.RangeFirstRow;
        d.LastSpanOffset = entry.RangeFirstColumn;
        d.RowReprocess = 1;
      }
    }
  } else if (d.RowSpanOpen != 0) {
    d.LastSpanRow = last.RangeFirstRow;
  }
  if (last.RangeFirstRow <= d.GridRow && d.GridRow <= last.RangeLastRow) {
    d.SpanResume = 1;
    d.SpanResumeLastRow = last.RangeLastRow;
    d.FirstSpanRow = last.RangeFirstRow;
  }
}

// One step of the header phase. Returns true when the call ends here.
bool HeaderStep(XlProc* proc) {
  XlData& d = proc->Data;
  if (d.FontStylesDone == 0 && d.FontRecordsOffset != 0) {
    uint16_t stop = 0;
    const uint32_t charset = Xl5GetFontInfo(&stop, proc);
    if (d.FontStylesDone != 1 || charset == kCharsetUnknown) return true;
    SoSetCharset(charset, proc);
  }
  if (d.FormatsDone == 0 && d.FormatRecordsOffset != 0) {
    if (GetFormatInfo(proc) != 0) return true;
    d.FormatsDone = 1;
  }
  if (d.DefaultFormatsDone == 0) {
    InitDefaultXLFormats(proc);
    d.DefaultFormatsDone = 1;
    SoCheckpoint(kCheckpointHeaderStep, 0, proc);
    SpanBookkeepingHeader(proc);
    return true;
  }
  if (d.XfDone == 0 && d.XfRecordsOffset != 0) {
    d.XfDone = GetXFormatInfo(proc);
    if (FileIsClosed(proc)) return true;  // the table could not grow: the open is released
    SoCheckpoint(kCheckpointHeaderStep, 0, proc);
    SpanBookkeepingHeader(proc);
    return true;
  }
  d.HeaderRecordsDone = 1;
  return false;
}

}  // namespace

}  // namespace xl

using namespace xl;

extern "C" int32_t VwStreamSeek(BlockFile*, XlProc* proc) {
  if (FileIsClosed(proc)) return kVwEnd;
  if (PaletteTableNeeded(proc)) RebuildPaletteTable(proc);
  // The header phase's tables, which a position restored into an instance
  // that has not run that phase as far does not find in its working state.
  HoldFontTable(proc);
  HoldXfTable(proc);
  const int32_t sought = VwBlockSeek(proc->Work.FileHandle,
                                     static_cast<int32_t>(proc->Data.SavedPosition), kBlockSeekSet);
  myioinit(proc);
  return sought;
}

extern "C" int32_t VwStreamTell(BlockFile*, XlProc* proc) {
  if (FileIsClosed(proc)) return kVwEnd;
  proc->Data.SavedPosition = MyTell(nullptr, proc);
  return 0;
}

extern "C" int32_t VwStreamRead(BlockFile* file, XlProc* proc) {
  if (FileIsClosed(proc)) return kVwDamaged;
  RebuildSpans(proc);
  if (VwStreamSeek(file, proc) != 0) return kVwEnd;
  if (proc->Work.SstDamaged != 0) {
    MyCloseFile(proc);
    SoAbort(kAbortFileClosed, proc);
    return kVwDamaged;
  }
  if (proc->Data.HeaderRecordsDone == 0 && HeaderStep(proc))
    return FileIsClosed(proc) ? kVwNoMemory : 0;

  int32_t result = 0;
  if (IsChartSection(proc)) {
    result = StreamReadChart(proc);
  } else {
    HoldSectionLinks(proc);
    result = StreamReadSheet(proc);
    SpanBookkeepingContent(proc);
  }
  VwStreamTell(file, proc);
  return result;
}
