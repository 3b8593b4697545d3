// GetColumnInfo: the columns of a worksheet section.
//
// Every column from 0 to LastColumn is announced exactly once, in column
// order, between SoOpenColumns and SoCloseColumns, as three calls:
//   SoRegisterString(label, 0x00030100, 1 or 2, &handle)
//   SoColumnWidth(width in twips, handle, flags: 2, or 6 when hidden)
//   SoSetAttribute(79, 1, 0, 0)
// and gets its entries in ColumnDefaultXf (the default style of its empty
// cells) and ColumnWidths (bit 31 | twips, for drawing-object sizes).
//
// Records read, from ColumnRecordsOffset on, while they follow each other:
//   COLINFO 0x007D (BIFF3 to BIFF8)   a range of columns with width, XF, hidden flag
//   COLWIDTH 0x0024 (BIFF2)           a range of columns with a width
// Any other record ends the walk; so does the end of the data.
//
// Fields read: ColumnRecordsOffset, LastColumn (Data); DefaultColumnWidth
// (SectionData); FirstFontSeen, FirstFontHeight, BiffVersion (Work).
// Written: ColumnDefaultXf and ColumnWidths for columns 0 to LastColumn.
// DefaultColumnWidth is the sheet's default (1012 twips, DEFCOLWIDTH in the
// globals pass, STANDARDWIDTH in the sheet walker).
//
// Invariants:
//   1. Columns go out in order 0, 1, 2 ... each once: the column counter
//      only grows, and stops past the last column, which is at most 256, so
//      every table index is below kColumnTableSize.
//   2. A record's range is sent from the next column not yet sent, one
//      column per column of its range. Ranges are expected in column order
//      without overlaps; an overlapping or out-of-order range lands on the
//      columns after those already sent rather than being cut or re-sent,
//      so each column still goes out once and in order.
//   3. Widths are computed in 64 bits and held to kMaxColumnWidth, so bit 31
//      of a ColumnWidths entry is the known flag alone.
//   4. The reader is back where it was on return.
#include "filter/sheet/rows_columns/column_widths.h"

#include <algorithm>

#include "core/common/block_file.h"
#include "core/common/so_attributes.h"
#include "core/common/so_codes.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint32_t kLabelCharset = 0x00030100;
constexpr uint32_t kColumnFlags = 2;
constexpr uint16_t kColInfoHidden = 0x0001;  // COLINFO option bit 0; the other bits are not read
constexpr double kColdxPerTwip = 2.32;       // 1/256 character units per twip
constexpr uint64_t kColWidthScale = 58;
constexpr uint64_t kColWidthDivisor = 25600;  // 256 units per character x 100

// One record's columns: first to last with the same width, flags and style.
struct ColumnRun {
  uint32_t first;
  uint32_t last;
  uint32_t width;
  uint32_t flags;
  uint32_t style;
};

// The walk over columns 0 to `last_column`: `column` is the next one to send.
struct ColumnWalk {
  uint32_t column;
  uint32_t last_column;
};

uint32_t ClampWidth(uint64_t twips) {
  return static_cast<uint32_t>(std::min<uint64_t>(twips, kMaxColumnWidth));
}

bool IsBiff2Code(const XlProc* proc) { return proc->Work.BiffVersion == kVersionBiff2; }

// The style of a column without COLINFO: none in a BIFF2 file, else XF 15.
uint32_t PlainColumnStyle(const XlProc* proc) {
  return IsBiff2Code(proc) ? kNoColumnStyle : kDefaultColumnStyle;
}

// Columns 0 to 25 are A to Z; later ones two letters: 26 AA, 51 AZ, 52 BA,
// 255 IV, 256 IW. Returns the label's length.
uint32_t ColumnLabel(uint32_t column, uint16_t (&label)[2]) {
  if (column < 26) {
    label[0] = static_cast<uint16_t>('A' + column);
    label[1] = 0;
    return 1;
  }
  label[0] = static_cast<uint16_t>(column / 26 + 64);
  label[1] = static_cast<uint16_t>(column % 26 + 65);
  return 2;
}

// Announces one column and records it in the tables. The caller keeps
// column <= kLastTableColumn.
void SendColumn(uint32_t column, uint32_t width, uint32_t flags, uint32_t style, XlProc* proc) {
  uint16_t label[2] = {};
  const uint32_t length = ColumnLabel(column, label);
  uint32_t handle = 0;
  SoRegisterString(label, kLabelCharset, length, &handle, proc);
  SoColumnWidth(width, handle, flags, proc);
  SoSetAttribute(kSoAttrColumn, 1, 0, 0, proc);
  XlSectionData& s = proc->SectionData;
  s.ColumnDefaultXf[column] = style;
  s.ColumnWidths[column] = width | kColumnWidthKnown;
}

// Sends default columns up to, not including, `until` (and not past the last).
void SendDefaults(ColumnWalk* walk, uint32_t until, XlProc* proc) {
  const uint32_t width = ClampWidth(proc->SectionData.DefaultColumnWidth);
  const uint32_t style = PlainColumnStyle(proc);
  for (; walk->column < until && walk->column <= walk->last_column; ++walk->column) {
    SendColumn(walk->column, width, kColumnFlags, style, proc);
  }
}

// The gap before the run's first column, then the run from the next column
// not yet sent, one column per column of the run (invariant 2).
void SendRun(ColumnWalk* walk, ColumnRun run, XlProc* proc) {
  SendDefaults(walk, run.first, proc);
  for (uint32_t n = run.first; n <= run.last && walk->column <= walk->last_column; ++n) {
    SendColumn(walk->column, run.width, run.flags, run.style, proc);
    ++walk->column;
  }
}

// COLINFO (0x007D):
//   offset  size  field
//   0       2     first column
//   2       2     last column
//   4       2     width, 1/256 of a character
//   6       2     XF index
//   8       2     options: bit 0 hidden; other bits not read
//   10      2     reserved, skipped
// A record too short for these five fields covers no column.
bool ReadColInfo(RecCursor* cursor, ColumnRun* run, XlProc* proc) {
  uint16_t first = 0, last = 0, coldx = 0, xf = 0, options = 0;
  if (GetRecU16(cursor, &first, proc) != 0 || GetRecU16(cursor, &last, proc) != 0 ||
      GetRecU16(cursor, &coldx, proc) != 0 || GetRecU16(cursor, &xf, proc) != 0 ||
      GetRecU16(cursor, &options, proc) != 0) {
    return false;
  }
  run->first = first;
  run->last = last;
  // coldx / 2.32 in double precision, the fraction dropped: at most 28248.
  run->width = ClampWidth(static_cast<uint64_t>(coldx / kColdxPerTwip));
  run->flags = kColumnFlags | ((options & kColInfoHidden) != 0 ? kColumnFlagHidden : 0);
  run->style = kStyleTag | xf;
  return true;
}

// COLWIDTH (0x0024, BIFF2):
//   offset  size  field
//   0       1     first column
//   1       1     last column
//   2       2     width, 1/256 of a character
// The width in twips is FontColumnWidth's. A record too short for its
// columns, or for its width when a font is known, covers no column.
bool ReadColWidth(RecCursor* cursor, ColumnRun* run, XlProc* proc) {
  const XlWorkState& w = proc->Work;
  uint8_t first = 0, last = 0;
  if (GetRecU8(cursor, &first, proc) != 0 || GetRecU8(cursor, &last, proc) != 0) return false;
  if (w.FirstFontSeen != 0) {
    uint16_t width = 0;
    if (GetRecU16(cursor, &width, proc) != 0) return false;
    run->width = FontColumnWidth(width, proc);
  } else {
    run->width = ClampWidth(proc->SectionData.DefaultColumnWidth);
  }
  run->first = first;
  run->last = last;
  run->flags = kColumnFlags;
  run->style = PlainColumnStyle(proc);
  return true;
}

// Walks the column records from ColumnRecordsOffset while columns are left.
// Every pass reads a record; a record of another kind, the end of the data
// among them, ends the walk.
void WalkColumnRecords(ColumnWalk* walk, XlProc* proc) {
  MySeek(nullptr, static_cast<int32_t>(proc->Data.ColumnRecordsOffset), kBlockSeekSet, proc);
  while (walk->column <= walk->last_column) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    ColumnRun run{};
    bool have_run = false;
    if (cursor.id == rec::kColInfo) {
      have_run = ReadColInfo(&cursor, &run, proc);
    } else if (cursor.id == rec::kColWidth) {
      have_run = ReadColWidth(&cursor, &run, proc);
    } else {
      return;
    }
    if (have_run) SendRun(walk, run, proc);
    SkipRecRest(&cursor, proc);
  }
}

}  // namespace

void GetColumnInfo(XlProc* proc) {
  const uint32_t back = MyTell(nullptr, proc);
  // A LastColumn beyond the tables is held to their last column: columns
  // past 256 are neither announced nor recorded.
  ColumnWalk walk{0, std::min<uint32_t>(proc->Data.LastColumn, kLastTableColumn)};
  SoOpenColumns(proc);
  if (proc->Data.ColumnRecordsOffset != 0) WalkColumnRecords(&walk, proc);
  SendDefaults(&walk, walk.last_column + 1, proc);
  SoCloseColumns(proc);
  MySeek(nullptr, static_cast<int32_t>(back), kBlockSeekSet, proc);
}

uint32_t FontColumnWidth(uint16_t width, const XlProc* proc) {
  const XlWorkState& w = proc->Work;
  if (w.FirstFontSeen == 0) return ClampWidth(proc->SectionData.DefaultColumnWidth);
  return ClampWidth(uint64_t{width} * w.FirstFontHeight * kColWidthScale / kColWidthDivisor);
}

uint32_t ColumnDefaultStyle(uint32_t column, const XlProc* proc) {
  if (column >= kColumnTableSize) return PlainColumnStyle(proc);
  return proc->SectionData.ColumnDefaultXf[column];
}

uint32_t ColumnWidthEntry(uint32_t column, const XlProc* proc) {
  if (column >= kColumnTableSize) return 0;
  return proc->SectionData.ColumnWidths[column];
}

}  // namespace xl
