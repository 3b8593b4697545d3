// VwStreamSection: announcing a section.
//
// In this order: the coming sheet's hyperlinks (into the row cache), the
// drawing support filter's start (once per open, when the workbook has a
// drawing group), SoSetSectionAttr(1, 0, 0), the document properties (once
// per file), then the announcement of a chart or of a worksheet:
//   chart      fill patterns (once), SoSetSectionAttr(8, 1 for a chart file
//              or an embedded chart, 0 for a chart sheet), the name (none for
//              an embedded chart), the chart pre-scan (its chart area kept
//              in SavedChartAreaRect), the palette, SoChartHeader, the date
//              base;
//   worksheet  SoSetSectionAttr(1, 1, 0) for a hidden sheet, the name, the
//              palette, page size, scaling and print options, then for
//              BIFF5 and BIFF8 page order, margins, page breaks and the
//              print area, then the columns, the date base, the default cell
//              style (not BIFF2), header and footer; the reader is left at
//              the section's first cell record.
#include "filter/frame/section_start.h"

#include <array>
#include <cstring>

#include "core/common/qx_fa.h"
#include "core/common/so_attributes.h"
#include "filter/chart/chart_prescan.h"
#include "filter/format/palette.h"
#include "filter/frame/base/block_io.h"
#include "filter/frame/base/open_state.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/sheet_directory.h"
#include "filter/frame/base/sheet_kinds.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/base/xllm_list.h"
#include "filter/frame/entry_points.h"
#include "filter/frame/walker/sheet_walker.h"
#include "filter/props/document_properties.h"
#include "filter/sheet/header_footer.h"
#include "filter/sheet/hyperlinks.h"
#include "filter/sheet/page_breaks.h"
#include "filter/sheet/rows_columns/column_widths.h"
#include "filter/sheet/rows_columns/row_cache.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/code_pages.h"
#include "filter/tables/fill_patterns.h"
#include "filter/tables/palettes.h"
#include "filter/tables/record_ids.h"
#include "filter/tables/record_table.h"

namespace xl {
namespace {

constexpr uint32_t kDateBase1900 = 2415020;  // Julian day numbers of the date systems' origins
constexpr uint32_t kDateBase1904 = 2416482;
constexpr uint32_t kLetterWidth = 12240;  // twips
constexpr uint32_t kLetterHeight = 15840;
constexpr uint32_t kDefaultCellStyle = 0x0200000F;
// The cell range ahead of the link data.
constexpr uint32_t kHlinkFixedPart = rec::NeededLength(rec::kHlink, rec::kBiff8);
constexpr uint32_t kLongSheetRows = 50000;
constexpr uint32_t kPrintAreaSlack = 1000;

// The mark LinksLoadedFor takes for section `section`: never 0, which
// stands for none.
uint32_t LinksMark(uint16_t section) { return uint32_t{section} + 1; }

bool IsBiff2(const XlProc* proc) { return IsBiff2Version(proc->Work.BiffVersion); }

bool IsWorkbook(const XlProc* proc) { return IsWorkbookVersion(proc->Work.BiffVersion); }

// The links of the sheet of section `section` go into the row cache; the
// list is then freed.
void LoadHyperlinks(uint16_t section, XlProc* proc) {
  XlWorkState& w = proc->Work;
  w.LinksLoadedFor = LinksMark(section);
  XLLMList* list = w.HyperlinkList;
  if (list == nullptr) return;
  const uint32_t back = MyTell(nullptr, proc);
  for (uint32_t i = 0; i < XLLMItemCount(list); ++i) {
    XlHlinkRef ref{};
    std::memcpy(&ref, XLLMItemAt(list, i), sizeof ref);
    // The list holds the offset of the HLINK's length field: the record's
    // data is read through a cursor from there.
    MySeek(nullptr, static_cast<int32_t>(ref.Offset), kBlockSeekSet, proc);
    const uint16_t length = GetInt(nullptr, proc);
    RecCursor link{0, length, length, ref.Offset - 2};
    // A record too short for its cell range holds no link.
    std::array<uint16_t, 4> range{};  // first row, last row, first column, last column
    bool whole = link.left >= kHlinkFixedPart;
    for (uint16_t& field : range) whole = whole && GetRecU16(&link, &field, proc) == 0;
    if (!whole) continue;
    RowCacheEntry entry{};
    entry.Sheet = ref.Sheet;
    entry.Row = 0xFFFFFFFF;
    entry.RangeFirstRow = range[0];
    entry.RangeLastRow = range[1];
    entry.RangeFirstColumn = range[2];
    entry.RangeLastColumn = range[3];
    if (ScanForHyperlink(w.FileHandle, entry.LinkRecord, link.left, proc) != 0) {
      AddToRowCache(&entry, 1, proc);
      proc->Data.RowCacheHasLinks = 1;
    }
  }
  MySeek(nullptr, static_cast<int32_t>(back), kBlockSeekSet, proc);
  if (XLLMItemCount(list) > 0) XLLMRemoveAllItems(list);
  XLLMFreeList(list);
  w.HyperlinkList = nullptr;
  proc->Data.RowCacheHasLinks = 1;
}

// Opens the drawing support filter and runs its start routine. Returns the
// instance block to go on with.
XlProc* StartSupportFilter(BlockFile* file, XlProc* proc) {
  XlWorkState& w = proc->Work;
  SupportFilterHandOver& area = proc->Data.SupportFilterArea;
  std::memset(&area, 0, sizeof area);
  area.SupportFilterFile = w.FileHandle;
  area.SupportFilterFileId = kSupportFilterFileId;
  area.SupportFilterHandle = FAOpenSupportFilter(
      area.SupportFilterFile, area.SupportFilterFileId, &area.SupportFilterRoutineRecord,
      &area.SupportFilterOpenInfo, &area.SupportFilterError);
  if (area.SupportFilterError != 0) {
    // No support filter: the filter reads the drawing records itself.
    w.SupportFilterOpen = 0;
    proc->Data.SupportFilterState = 0;
    return proc;
  }

  const uint32_t back = MyTell(nullptr, proc);
  const uint32_t host_position = VwBlockTell(file);
  area.SupportFilterUserWords[0] = proc->UserWord1;
  area.SupportFilterUserWords[1] = proc->UserWord2;
  std::memcpy(area.SavedSoRtnTable, proc->SoRtnTable, sizeof area.SavedSoRtnTable);
  area.SupportFilterInstance = proc;
  for (int i = 0; i < kSupportFilterColorCount; ++i) {
    w.SupportFilterPalette[i] =
        ColorWord(WorkbookDefaultPalette[static_cast<std::size_t>(i)]) & 0x00FFFFFF;
  }
  area.SupportFilterFileCopy = w.FileHandle;
  area.SupportFilterColors = w.SupportFilterPalette;
  area.SupportFilterColorCount = kSupportFilterColorCount;
  area.SupportFilterRecordWords[0] = area.SupportFilterRecordWords[1] = 0;
  std::memset(area.SupportFilterZeroWords, 0, sizeof area.SupportFilterZeroWords);
  area.SupportFilterStreamFileId = kSupportFilterStreamFileId;
  const char* name = "Workbook";
  for (int i = 0; i < 9; ++i) area.SupportFilterStreamName[i] = static_cast<uint8_t>(name[i]);
  area.SupportFilterStreamNameLength = 8;
  area.SupportFilterRowCache = &w.RowCache;

  if (area.SupportFilterRoutineRecord.SupportFilterEntry != nullptr) {
    area.SupportFilterRoutineRecord.SupportFilterEntry(kSupportFilterMagic, proc);
  }
  XlProc* next = FASwitchFilterContext(area.SupportFilterContext, area.SavedSoRtnTable);
  if (next != nullptr) proc = next;
  SupportFilterHandOver& back_area = proc->Data.SupportFilterArea;
  std::memcpy(proc->SoRtnTable, back_area.SavedSoRtnTable, sizeof proc->SoRtnTable);

  proc->Work.SupportFilterOpen = 1;
  proc->Data.SupportFilterState = 3;
  VwBlockSeek(file, static_cast<int32_t>(host_position), kBlockSeekSet);
  MySeek(back_area.SupportFilterFileCopy, static_cast<int32_t>(back), kBlockSeekSet, proc);
  return proc;
}

// Registered strings are 16-bit units; an 8-bit name's units hold its bytes
// and go with the workbook's character set (its CODEPAGE's, else the
// default 8-bit set).
void PutSheetName(XlProc* proc) {
  XlWorkState& w = proc->Work;
  const uint16_t length = w.SheetNameLength <= kSheetNameMax ? w.SheetNameLength : 0;
  if (length == 0) return;
  uint32_t handle = 0;
  SoRegisterString(w.SheetName,
                   w.BiffVersion == kVersionBiff8 ? kCharsetUnicode : w.WorkbookCharset, length,
                   &handle, proc);
  SoSectionName(handle, 1, proc);
}

void PutDateBase(XlProc* proc) {
  SoSetAttribute(kSoAttrDateBase, proc->Work.Date1904 != 0 ? kDateBase1904 : kDateBase1900, 1, 0,
                 proc);
}

// The chart area outlives the announcement in SavedChartAreaRect: the
// header is not saved with a position, and every read call of the chart
// scales positions against it.
void SaveChartArea(XlProc* proc) {
  const ChartSectionHeader& h = proc->Work.ChartHeader;
  int32_t* saved = proc->Data.SavedChartAreaRect;
  saved[0] = h.left;
  saved[1] = h.top;
  saved[2] = h.right;
  saved[3] = h.bottom;
}

int32_t AnnounceChart(XlProc* proc) {
  XlData& d = proc->Data;
  XlSectionData& s = proc->SectionData;
  if (s.PatternIds[0] == 0) XlPutPatterns(proc);
  const bool embedded_or_file = d.SectionBofType < rec::kBofWorksheet || d.EmbeddedChartActive != 0;
  SoSetSectionAttr(kSoSectionAttrChart, embedded_or_file ? 1 : 0, 0, proc);
  if (d.EmbeddedChartActive != 0) proc->Work.SheetNameLength = 0;
  PutSheetName(proc);
  DoVectorSection(proc);
  SaveChartArea(proc);
  PutSectionPalette(proc);
  SoChartHeader(&proc->Work.ChartHeader, proc);
  PutDateBase(proc);
  return 0;
}

void PutPageSetup(XlProc* proc) {
  XlSectionData& s = proc->SectionData;
  if (s.PaperWidth == 0 && s.PaperHeight == 0) {
    s.PaperWidth = kLetterWidth;
    s.PaperHeight = kLetterHeight;
  }
  SoSetAttribute(kSoAttrPaperSize, s.PaperHeight, s.PaperWidth, 0, proc);
  if (s.PrintFlags != 0) {
    if ((s.PrintFlags & 0x2) != 0) {
      SoSetAttribute(kSoAttrPrintScale, s.FitToPages & 0xFFFF, kSoScaleFitWidth, 0, proc);
      SoSetAttribute(kSoAttrPrintScale, s.FitToPages >> 16, kSoScaleFitHeight, 0, proc);
    } else if ((s.PrintFlags & 0x1) != 0) {
      SoSetAttribute(kSoAttrPrintScale, s.PrintScale, kSoScalePercent, 0, proc);
    }
    const uint32_t options = ((s.PrintFlags & 0x8) != 0 ? kSoPrintOptionGridlines : 0u) |
                             ((s.PrintFlags & 0x10) != 0 ? kSoPrintOptionHeadings : 0u);
    SoSetAttribute(kSoAttrPrintOptions, options, 0, 0, proc);
  } else {
    SoSetAttribute(kSoAttrPrintOptions, 0, 0, 0, proc);
  }
}

void PutWorkbookPageSetup(XlProc* proc) {
  XlData& d = proc->Data;
  XlSectionData& s = proc->SectionData;
  SoSetAttribute(kSoAttrPageOrder, s.PageOrder, 0, 0, proc);
  constexpr uint32_t kSides[kMarginCount] = {1, 2, 4, 8, 16, 32};
  for (uint32_t i = 0; i < kMarginCount; ++i) SoSetMargin(&s.MarginSlots[i], kSides[i], 0, proc);
  if (s.HPageBreaksOffset != 0) PutPageBreaks(s.HPageBreaksOffset, proc, 2);
  if (s.VPageBreaksOffset != 0) PutPageBreaks(s.VPageBreaksOffset, proc, 1);
  d.PrintAreaLastRow = 0;
  if (d.NameRecordsOffset != 0) PutPrintArea(proc);
  // A very long sheet is cut to its print area; the cut never raises LastRow.
  d.SheetCutToPrintArea = 0;
  if (d.LastRow > kLongSheetRows && d.PrintAreaLastRow != 0 &&
      d.LastRow > uint64_t{d.PrintAreaLastRow} + kPrintAreaSlack) {
    d.LastRow = d.PrintAreaLastRow;
    d.SheetCutToPrintArea = 1;
  }
}

int32_t AnnounceWorksheet(BlockFile* file, XlProc* proc) {
  XlData& d = proc->Data;
  const uint16_t sheet = d.CurrentBoundSheet;
  if (SheetKindOf(sheet, proc) == kSheetHidden) {
    SoSetSectionAttr(kSoSectionAttrHidden, 1, 0, proc);
  }
  PutSheetName(proc);
  PutSectionPalette(proc);
  PutPageSetup(proc);
  if (IsWorkbook(proc)) PutWorkbookPageSetup(proc);
  GetColumnInfo(proc);
  PutDateBase(proc);
  if (!IsBiff2(proc)) SoSetAttribute(kSoAttrDefaultCellStyle, kDefaultCellStyle, 0, 0, proc);
  if ((d.HeaderFooterPending & kHeaderPending) != 0) ParseHeaderFooter(kHeaderKind, file, proc);
  if ((d.HeaderFooterPending & kFooterPending) != 0) ParseHeaderFooter(kFooterKind, file, proc);
  if (d.SectionDataOffset != 0) {
    MySeek(nullptr, static_cast<int32_t>(d.SectionDataOffset), kBlockSeekSet, proc);
  }
  return 0;
}

}  // namespace

void HoldSectionLinks(XlProc* proc) {
  if (IsChartSection(proc) || proc->Work.LinksLoadedFor == LinksMark(proc->Data.SectionIndex)) {
    return;
  }
  HoldWalkedSheet(proc);
  LoadHyperlinks(proc->Data.SectionIndex, proc);
}

bool IsChartSection(const XlProc* proc) {
  return IsChartFile(proc) || (IsWorkbook(proc) && proc->Data.SectionBofType == rec::kBofChart) ||
         proc->Data.EmbeddedChartActive != 0;
}

void XlPutPatterns(XlProc* proc) {
  for (uint32_t i = 0; i < kPatternCount; ++i) {
    PatternBitmap bitmap{0, 8, 8, 2, 1, 1, {}};
    for (int row = 0; row < 8; ++row) {
      bitmap.rows[row] =
          static_cast<uint16_t>(FillPatternBitmaps[i][static_cast<std::size_t>(row)] << 8);
    }
    SoAddPattern(1, sizeof bitmap, 1, &bitmap, &proc->SectionData.PatternIds[i], proc);
  }
}

}  // namespace xl

using namespace xl;

extern "C" int32_t VwStreamSection(BlockFile* file, XlProc* proc) {
  if (FileIsClosed(proc)) return kVwDamaged;
  HoldWalkedSheet(proc);
  // The section that starts: SectionIndex advances below.
  LoadHyperlinks(static_cast<uint16_t>(proc->Data.SectionIndex + 1), proc);
  XlData& d = proc->Data;
  d.FontTableSent = d.FormatsDone = d.XfDone = 0;
  d.SupportFilterArea.SupportFilterLastRow = 0;
  if (proc->Work.DrawingGroupOffset != 0 && proc->Work.SupportFilterOpen == 0) {
    proc = StartSupportFilter(file, proc);
  }
  XlData& data = proc->Data;
  // A span the previous section's last step stood in belongs to that sheet:
  // resuming it here would hide the new sheet's rows.
  data.RowReprocess = data.RowSpanOpen = data.SpanResume = 0;
  data.SectionIndex = static_cast<uint16_t>(data.SectionIndex + 1);
  SoSetSectionAttr(kSoSectionAttrHidden, 0, 0, proc);
  if (proc->SectionData.DocPropertiesDone == 0) {
    proc->SectionData.DocPropertiesDone = 1;
    HandleOLEDocumentProperties(file, proc);
  }
  return IsChartSection(proc) ? AnnounceChart(proc) : AnnounceWorksheet(file, proc);
}
