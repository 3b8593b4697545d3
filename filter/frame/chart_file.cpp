// OpenChart: the globals pass of a BIFF2 to BIFF4 chart file.
//
// One forward walk from the first record of the file to the first record of
// the chart body. It notes where each family of global records begins (the
// header offset of its first record; later records of the family do not move
// it) and how many there are, reads the date system and the palette marker,
// and refuses a password-protected file. It sends nothing to the host.
//
// Records of the pass and what it takes from them:
//   DATEMODE 0x0022                    a non-zero word: 1904 date system
//   PALETTE 0x0092                     PaletteMarker (every PALETTE), PaletteCount
//   FILEPASS 0x002F                    the file is refused (-4); nothing is decrypted
//   FONT 0x0031/0x0231                 first offset, count; the first one's height
//   FORMAT 0x001E/0x041E               first offset, count
//   XF 0x0043/0x00E0/0x0243/0x0443     first offset, count
//   EXTERNCOUNT 0x0016, EXTERNSHEET 0x0017, 0x0030, 0x0032
//                                      ChartStreamOffset while it is 0; the walk goes on
//   UNITS 0x1001, CHART 0x1002, SERIESLIST 0x1016, BEGIN 0x1033
//                                      ChartStreamOffset while it is 0; the walk ends
//                                      with the reader at this record's header
// The BOF and every other record are passed over.
//
// Fields written: ChartStreamOffset, FontRecordsOffset, FormatRecordsOffset,
// XfRecordsOffset, PaletteMarker, RecordId, RecordLength, SheetReadMode
// (Data); FontCount, FirstFontHeight, FirstFontSeen, ChartFontHeight,
// FormatCount, XfRecordCount, PaletteCount, Date1904 (Work).
//
// ChartFontHeight stands for the height of the font table's chart-file slot
// (slot 256, which the chart text code fills with a chart font): the first
// FONT's height, so that a chart text has a size before its own font is
// read. The font table is not built yet; the font code takes the value over.
//
// Every record is read through a bounded cursor: a record shorter than its
// fields gives nothing for the missing ones and never makes the pass read
// into the next record. The walk ends at the end of the data.
#include "filter/frame/chart_file.h"

#include "core/common/block_file.h"
#include "core/common/host_types.h"
#include "filter/frame/base/open_state.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint16_t kReadModeFilePass = 4;

enum class Step { kGoOn, kBody, kFilePass, kEndOfData };

// FONT (0x0031 BIFF2, 0x0231 BIFF3/BIFF4 layout):
//   offset  size  field
//   0       2     height, twips
//   2       ...   flags, (colour,) name: not read here
// A record too short for its height counts as a FONT but gives no height.
void DoFont(RecCursor* cursor, XlProc* proc) {
  XlWorkState& w = proc->Work;
  NoteFirst(&proc->Data.FontRecordsOffset, cursor->start);
  w.FontCount = static_cast<uint16_t>(w.FontCount + 1);
  uint16_t height = 0;
  if (w.FirstFontSeen != 0 || GetRecU16(cursor, &height, proc) != 0) return;
  w.FirstFontHeight = height;
  w.FirstFontSeen = 1;
  if (w.ChartFontHeight == 0) w.ChartFontHeight = height;
}

// PALETTE (0x0092):
//   offset  size  field
//   0       2     colour count
//   2       4 x n colours: read by the palette code from PaletteMarker
// A record too short for its count still moves the marker.
void DoPalette(RecCursor* cursor, XlProc* proc) {
  proc->Data.PaletteMarker = cursor->start;
  uint16_t count = 0;
  if (GetRecU16(cursor, &count, proc) == 0) proc->Work.PaletteCount = count;
}

// DATEMODE (0x0022):
//   offset  size  field
//   0       2     1 = 1904 date system
// A record too short for its word leaves the date system.
void DoDateMode(RecCursor* cursor, XlProc* proc) {
  uint16_t word = 0;
  if (GetRecU16(cursor, &word, proc) == 0 && word != 0) proc->Work.Date1904 = 1;
}

Step Dispatch(RecCursor* cursor, XlProc* proc) {
  XlData& d = proc->Data;
  XlWorkState& w = proc->Work;
  switch (cursor->id) {
    case rec::kDateMode:
      DoDateMode(cursor, proc);
      return Step::kGoOn;
    case rec::kPalette:
      DoPalette(cursor, proc);
      return Step::kGoOn;
    case rec::kFilePass:
      return Step::kFilePass;
    case rec::kFont:
    case rec::kFont3:
      DoFont(cursor, proc);
      return Step::kGoOn;
    case rec::kFormat2:
    case rec::kFormat:
      NoteFirst(&d.FormatRecordsOffset, cursor->start);
      w.FormatCount = static_cast<uint16_t>(w.FormatCount + 1);
      return Step::kGoOn;
    case rec::kXf2:
    case rec::kXf:
    case rec::kXf3:
    case rec::kXf4:
      NoteFirst(&d.XfRecordsOffset, cursor->start);
      w.XfRecordCount = static_cast<uint16_t>(w.XfRecordCount + 1);
      return Step::kGoOn;
    case rec::kExternCount:
    case rec::kExternSheet:
    case rec::kChartLeadIn:
    case rec::kFont2Extra:
      // Link records ahead of the body: the chart's records begin here.
      NoteFirst(&d.ChartStreamOffset, cursor->start);
      return Step::kGoOn;
    case rec::kUnits:
    case rec::kChart:
    case rec::kSeriesList:
    case rec::kBegin:
      NoteFirst(&d.ChartStreamOffset, cursor->start);
      return Step::kBody;
    case rec::kEndOfData:
      return Step::kEndOfData;
    default:
      return Step::kGoOn;
  }
}

int32_t Refuse(int32_t result, XlProc* proc) {
  MyCloseFile(proc);
  return result;
}

}  // namespace

int32_t OpenChart(XlProc* proc) {
  XlData& d = proc->Data;
  d.ChartStreamOffset = 0;
  // Every pass reads a record header or meets the end of the data, which
  // ends the walk: the loop is bounded by the file.
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    d.RecordId = cursor.id;
    d.RecordLength = cursor.length;
    switch (Dispatch(&cursor, proc)) {
      case Step::kGoOn:
        SkipRecRest(&cursor, proc);
        break;
      case Step::kBody:
        // Back to the record's header, where the chart read loop begins.
        MySeek(nullptr, static_cast<int32_t>(cursor.start), kBlockSeekSet, proc);
        return 0;
      case Step::kFilePass:
        d.SheetReadMode = kReadModeFilePass;
        return Refuse(kVwPassword, proc);
      case Step::kEndOfData:
        return Refuse(kVwDamaged, proc);
    }
  }
}

}  // namespace xl
