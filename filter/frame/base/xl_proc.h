// The instance block.
//
// All state of one opened file lives in one `XlProc`, allocated whole by
// `VwAllocProc` and passed back by the host as the last argument of every
// entry point. Its regions, in order:
//
//   XlData          saved and restored by the host (VwGetData/VwSetData):
//                   every position and resume point that reading depends on.
//                   It begins with the support filter's working area.
//   XlSectionData   saved and restored by the host (VwGetSectionData/
//                   VwSetSectionData): per-section state.
//   XlWorkState     not saved: what the open builds once, what each section
//                   start rebuilds, the read buffer's bytes and scratch space.
//   SoRtnTable      the 118 output routines, in the host's slot order.
//   UserWord1/2     handed back to every output routine.
//
// Invariants:
//   1. The open clears every byte before `SoRtnTable`; the routine table and
//      the user words survive opens and closes.
//   2. Outside `SupportFilterArea`, XlData and XlSectionData hold no addresses,
//      only offsets, indexes, counts, flags and values, so a host may copy them
//      out and back into the same instance at any later step boundary.
//   3. XlData, XlSectionData and the part before `SoRtnTable` each fit in 16
//      bits: the information answers carry their sizes as u16.
//   4. Every region is trivially copyable: the host copies them as raw bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/common/block_file.h"
#include "core/common/host_records.h"
#include "core/common/host_types.h"
#include "core/common/so_routines.h"
#include "core/common/support_filter.h"

namespace xl {
struct XLLMList;
struct CharsetPair;
struct BlipStoreEntry;
struct ExtentWalk;
}  // namespace xl

namespace xl {

inline constexpr uint32_t kIoBufferSize = 16384;

// The most BOUNDSHEET records and sections a workbook can show: the saved
// positions count them in 16 bits. The directory's tables grow to the
// records the stream holds (filter/frame/base/sheet_directory.h).
inline constexpr uint32_t kMaxSheets = 0xFFFF;
inline constexpr uint32_t kMaxSections = 0xFFFF;
inline constexpr uint32_t kExternSheetMapSize = 255;
inline constexpr uint32_t kSheetNameMax = 31;
inline constexpr uint32_t kPatternCount = 18;
inline constexpr uint32_t kMarginCount = 6;
// Columns 0 to 256 have an entry in the column tables.
inline constexpr uint32_t kColumnTableSize = 257;
// HeaderFooterPending bits: a HEADER or FOOTER of the sheet waits to be read.
inline constexpr uint16_t kHeaderPending = 0x1;
inline constexpr uint16_t kFooterPending = 0x2;
// SERIES records of one chart whose offsets are kept (filter/chart/series_offsets.h).
inline constexpr uint32_t kSeriesOffsetSlots = 255;
// Chart groups (CHARTFORMAT records) of one chart that the series-type
// lookup lists (filter/chart/series_type.h).
inline constexpr uint32_t kChartGroupSlots = 255;
// One listed chart group: where its block begins and the state the records
// up to it leave.
struct ChartGroupEntry {
  uint32_t Offset;      // just after the group's CHARTFORMAT
  uint16_t Secondary;   // 1: the last AXISPARENT before it named the second axis group
  uint16_t VaryColors;  // 0 or 1 from the last CHARTFORMAT flags word; 2: none read
};

// A search of a chart (at Chart) for its next CHARTFORMAT: from the reader
// offset From it ended on the header at At, a CHARTFORMAT when Found (else
// the EOF or the end of the data). Known 0: the slot is empty.
struct NextGroupSearch {
  uint32_t Chart;
  uint32_t From;
  uint32_t At;
  uint16_t Known;
  uint16_t Found;
};

// What a list of a chart's records holds: the entries of the chart at
// Chart from the record at From, Count of them. Known 0: not listed; 1:
// listed; 2: there was no room for the list.
struct ChartListState {
  uint32_t Chart;
  uint32_t From;
  uint32_t Count;
  uint16_t Known;
  uint16_t Unused;
};

// A cell of a chart's value cache that counts for the series of its
// column: the header offset of its NUMBER or LABEL record.
struct CacheCellEntry {
  uint32_t Offset;
  uint16_t Column;
  uint16_t Unused;
};

// A data label of a chart: its OBJECTLINK's series and point, the FONTX
// font in force there, and its number format word (when FormatSent).
struct DataLabelEntry {
  uint32_t Font;
  uint32_t Format;
  uint16_t Series;
  uint16_t Point;
  uint16_t FormatSent;
  uint16_t Unused;
};

// An embedded chart waiting to be streamed as a section of its own.
struct EmbeddedChartEntry {
  uint32_t Offset;   // header offset of the chart's BOF record
  uint16_t Section;  // SectionIndex when it was queued
};

// One cached row, span of hidden rows or hyperlink range.
struct RowCacheEntry {
  uint32_t Sheet;
  uint32_t Row;  // 0xFFFFFFFF for a hyperlink entry
  uint32_t Height;
  uint32_t RowFlags;
  uint16_t Xf;
  uint32_t RangeFirstRow;
  uint32_t RangeFirstColumn;  // a span's file position
  uint32_t RangeLastRow;      // 0xFFFFFFFF while a span is open
  uint32_t RangeLastColumn;
  uint8_t LinkRecord[12];
};

// One HLINK record of the coming section, as the sheet walker lists it.
struct XlHlinkRef {
  uint32_t Sheet;   // the SheetNumber of the section
  uint32_t Offset;  // file offset of the HLINK record's length field
};

// One cell of a sheet whose cell records are not in (row, column) order, in
// the index the grid then takes them through (filter/sheet/cell_index.h).
struct CellIndexEntry {
  uint32_t Offset;  // header offset of the cell record
  uint16_t Row;
  uint16_t Column;
  uint16_t Entry;  // the entry of a MULRK or MULBLANK record, and the kCellIndex* flags
  uint16_t Xf;     // the cell XF in effect at the record in file order (CellXfIndex)
};

// Where one string of the shared string table lies in its buffer: worked out
// from the string's offset, the one fact the index keeps per string.
struct XlSstIndexEntry {
  uint32_t Offset;      // buffer offset of the string's character count
  uint32_t SegmentEnd;  // buffer offset where the record part holding that count ends
  uint16_t Continued;   // characters beyond SegmentEnd; 0 when all lie before it
};

// One font of the font table, in host byte order.
struct FontEntry {
  uint16_t Number;      // the font number the slot holds
  uint16_t Height;      // twips
  uint32_t Attributes;  // FontAttribute bits (filter/format/fonts.h)
  uint16_t ColorIndex;  // palette index; 0x7FFF automatic
  uint16_t Weight;      // 400 normal, 700 bold, or the record's weight
  uint8_t Family;       // the FONT record's family byte
  uint8_t Loaded;       // 1 once a FONT record was read into the slot
  uint32_t Charset;     // the font's character set
};

// Slots 0 to 255 hold the font whose number AND 255 is the slot's index;
// the last slot holds a chart file's font.
inline constexpr uint32_t kFontSlots = 257;
inline constexpr uint32_t kChartFontSlot = 256;

// A growable table of RowCacheEntry records.
struct RowTable {
  RowCacheEntry* Owner;
  RowCacheEntry* Base;  // the same block
  uint32_t Count;
  uint32_t Capacity;
};

struct XlData {
  // The support filter's working area with the hand-over block at fixed places.
  SupportFilterHandOver SupportFilterArea;

  // Drawing state.
  uint16_t SupportFilterState;
  uint16_t SheetHasObjects;
  // The identifier of the next drawing object the host is sent (an
  // embedded chart or a picture): it names the object's tag and its
  // placement; 0 at each open.
  uint32_t DrawingObjectId;
  // Bytes of the last drawing record of an MSODRAWING (or of a CONTINUE
  // that carries drawing data) that lie in the CONTINUE records behind it.
  uint32_t DrawingCarry;
  // The shape the support filter returned for an MSODRAWING whose hand-over
  // the host interrupted: its continued runs fill these, and the sheet scan
  // takes them (DrawingShapeHeld 1) for the OBJ that follows.
  uint16_t DrawingShapeHeld;
  uint32_t DrawingShapeBlip;
  ObjFrame DrawingShapeFrame;

  // First-record offsets of the globals pass (0 = none).
  uint32_t FontRecordsOffset;
  uint32_t FormatRecordsOffset;
  uint32_t ColumnRecordsOffset;
  uint32_t BoundSheetOffset;
  uint32_t SectionDataOffset;  // first cell record of a single-section file
  uint32_t PaletteMarker;      // PALETTE record offset, or 0xFFFFFFFE / 0xFFFFFFFF
  uint32_t NameRecordsOffset;
  uint32_t StyleRecordsOffset;
  uint32_t HeaderRecordOffset;
  uint32_t FooterRecordOffset;
  uint32_t ChartFontRecordsOffset;

  // The grid cursor and the pending record.
  uint32_t GridRow;
  uint32_t GridColumn;
  uint16_t SectionBofType;
  uint16_t SheetNumber;
  uint16_t BoundSheetCount;
  uint16_t SectionCount;
  uint16_t SectionIndex;
  uint16_t RowCacheSheet;
  uint32_t PendingCellRow;
  uint32_t PendingCellColumn;
  uint16_t RecordId;
  uint16_t RecordLength;
  uint32_t LastEmittedColumn;
  uint32_t RowOpenedAt;
  uint16_t SheetReadMode;
  uint16_t MulCount;
  uint16_t MulIndex;
  // The end of the file's last section while its padding goes out: 1 when
  // the host stopped during the padding; the next read sends the padding
  // from EndingNextColumn to EndingLastColumn, then checkpoint 2.
  uint16_t EndingState;
  uint16_t EndingLastColumn;
  uint32_t EndingNextColumn;

  // The EXTERNSHEET map: entry i holds the last-sheet index of XTI entry i.
  uint16_t ExternSheetPresent;
  uint16_t ExternSheetCount;
  uint16_t ExternSheetMap[kExternSheetMapSize];
  // Per XTI entry: 1 when its SUPBOOK is the workbook's own, 0 when it names
  // another workbook (a reference through it names no sheet of this file).
  uint8_t ExternSheetOwnBook[kExternSheetMapSize];
  // The header offset of the first XF record; XfRecordsOffset moves on as
  // the XF batches are sent, this one stays (0 = none).
  uint32_t FirstXfRecordOffset;

  // Read buffer counters; the logical offset is IoBufferFileOffset +
  // IoBufferPosition. Position and count stay within 0 to kIoBufferSize.
  uint16_t IoBufferCount;
  uint16_t IoBufferPosition;
  uint32_t IoBufferFileOffset;
  uint32_t SavedPosition;  // the logical offset saved by VwStreamTell

  // The current cell.
  uint32_t CellXfIndex;
  uint32_t CellFormatIndex;
  uint32_t ChartDataSheetOffset;
  uint32_t ChartStreamOffset;  // header offset where the current chart's records begin; 0 = none

  // The embedded-chart queue cursor.
  uint16_t EmbeddedChartNext;
  uint16_t EmbeddedChartCount;
  uint16_t EmbeddedChartActive;

  // The header phase and its resume points.
  uint16_t HeaderRecordsDone;
  uint16_t FormatsDone;
  uint16_t FormatResumeCount;
  uint16_t FontTableSent;
  uint32_t FormatResumeOffset;
  uint16_t FontStylesDone;
  uint16_t FontResumeNumber;
  uint32_t FontResumeOffset;
  uint16_t FontTableEnd;      // the number behind the last font: where the style pass ends
  uint32_t FontCharsetFound;  // the set the font phase announces at its end; 0 = none
  uint16_t DefaultFormatsDone;
  uint32_t XfResumeIndex;
  uint32_t XfRecordsOffset;
  uint16_t XfDone;
  uint32_t XfReadCount;
  uint32_t TextXfKey;
  uint32_t LoadedPaletteMarker;  // the PaletteMarker the current table was built from

  // The sheet extent and merged cells.
  uint32_t DimFirstRow;
  uint32_t LastRow;
  uint16_t DimFirstColumn;
  uint16_t LastColumn;
  uint32_t MergedCellsOffset;

  // Rows and the row-span resume words.
  uint16_t DefaultRowHeight;
  uint16_t RowCacheHasLinks;
  uint16_t RowSpanOpen;
  uint16_t SpanRecorded;
  uint32_t FirstSpanRow;
  uint32_t LastSpanRow;
  uint32_t FirstSpanOffset;
  uint32_t LastSpanOffset;
  uint16_t SpanResume;
  uint16_t RowReprocess;
  uint32_t SpanResumeLastRow;
  uint32_t SpanLastHiddenRow;  // the last hidden row of the open span (RowSpanOpen 1)

  // The sheet directory, headers and footers, the print area.
  uint16_t CurrentBoundSheet;
  // The BOUNDSHEET the walker chose last: its ordinal and its header's
  // offset (0: none yet), where the walk to a later one resumes.
  uint16_t ChosenBoundSheet;
  uint32_t ChosenBoundSheetOffset;
  uint16_t HeaderFooterPending;
  uint16_t RescanSheet;      // 1: the sheet walker's next call chooses CurrentBoundSheet again
  uint16_t SheetChartsDone;  // embedded charts of the current worksheet the walker queued
  uint16_t HeaderFooterCount;
  uint32_t PrintAreaLastRow;
  // 1 when the section start cut LastRow to PrintAreaLastRow: the rows beyond
  // it then show no cell at all (filter/sheet/read_loop.cpp).
  uint16_t SheetCutToPrintArea;
  // The order of the sheet's cell records (filter/sheet/cell_index.h): a
  // CellOrder value; the index entry the grid takes next; the offset the
  // index is built from, 0 until it was first built for the section; the
  // CellXfIndex in effect at that offset.
  uint16_t CellOrder;
  uint32_t CellIndexNext;
  uint32_t CellIndexFrom;
  uint32_t CellIndexStartXf;

  // The chart being read (filter/chart/). The pre-scan resets these words
  // at the start of every chart (DefaultTextFontSeen lives for the open), and
  // nothing the read loop's output depends on lives in one call only: a host
  // that stops at any checkpoint and restores the regions gets the chart a
  // read without stops gets.
  uint32_t BarSeriesCount;
  uint32_t PieSeriesCount;
  uint32_t SeriesIndex;  // the id of the next series the read loop meets
  uint32_t CategoryCount;
  uint16_t GroupVaryColors;
  uint16_t SeriesOnSecondaryAxis;
  uint32_t SeriesGroupType;  // what FindSeriesType found for the last group it looked up
  uint32_t SeriesGroupFlags;
  uint16_t CategoryAxisSeen;
  uint16_t ValueAxisSeen;
  uint16_t SeriesAxisSeen;
  uint16_t ValueAxisCrossesAtMax;
  uint32_t FirstValueAxisWords[4];
  // The colour word of the last TICK record read: the tick labels of a later
  // value axis without a TICK of its own, in this chart or a later one, use it.
  uint32_t TickLabelColour;
  // How the value references of the last series that had any lie: 1 in one
  // row, 2 in one column (0 from the open). The category labels read it to
  // lay out labels of several levels; it lives here, not in working state,
  // so that a restore to an earlier chart does not label its categories by
  // a later series' layout.
  uint8_t SeriesValuesLayout;
  uint8_t SeriesValuesLayoutUnused;
  View3DInfo View3D;
  int32_t PlotAreaRect[4];          // left, top, right, bottom
  int32_t SavedChartAreaRect[4];    // the header's chart area: the header itself is not saved
  uint16_t DefaultTextFontSeen[3];  // per default-text tag; cleared only by the open
  uint16_t ChartAxisGroup;          // of the last AXISPARENT
  uint16_t ChartBarSeen;            // a BAR record was read in this chart
  uint16_t ChartManualPlotArea;     // POS records may place the plot area
  uint16_t ChartObjectOpened;       // the chart object 0x410 went out
  ChartFrameInfo ChartPlotFrame;    // sent at the end of the chart
  // The chart's groups, listed by the first series-type lookup of the chart.
  uint32_t ChartGroupsFrom;  // ChartStreamOffset of the listed chart, while ChartGroupsListed
  uint16_t ChartGroupsListed;
  uint16_t ChartGroupCount;        // CHARTFORMAT records, at most 0xFFFF
  ChartGroupEntry ChartGroupsEnd;  // the state at the chart's EOF (Offset unused)
  ChartGroupEntry ChartGroups[kChartGroupSlots];
};

struct XlSectionData {
  uint32_t DocPropertiesDone;  // the document properties went out for this file
  // The character set of the document properties' 8-bit strings: the
  // host's at the open, then the last code page of a property section. Set
  // during the first section's start and read by the chart texts of later
  // sections, so it travels with the saved section data.
  uint32_t PropertyCharset;
  uint32_t PatternIds[kPatternCount];  // host handles of the built-in fill patterns
  // Page setup.
  NumberValue MarginSlots[kMarginCount];  // left, right, top, bottom, header, footer
  uint32_t PaperWidth;
  uint32_t PaperHeight;
  uint32_t PrintScale;
  uint32_t FitToPages;
  uint32_t PrintFlags;
  uint32_t PageOrder;
  uint32_t HPageBreaksOffset;
  uint32_t VPageBreaksOffset;
  uint32_t DefaultColumnWidth;
  // Per column 0 to 256, rewritten by GetColumnInfo up to LastColumn.
  uint32_t ColumnDefaultXf[kColumnTableSize];  // tagged XF identifier, 0xFFFFFFFF = no style
  uint32_t ColumnWidths[kColumnTableSize];     // bit 31 = known; low bits = twips
  // The chart pre-scan's findings.
  uint32_t ChartTypeCode;  // kept from chart to chart when a chart has no chart-type record
  uint32_t ChartFlags;
  uint32_t SeriesCount;  // every SERIES record, also those beyond the slots
  uint32_t DataLabelTextOffset;
  uint32_t SeriesOffsets[kSeriesOffsetSlots];  // 0xFFFFFFFF: empty
};

struct XlWorkState {
  // Set when a fatal condition released the open's blocks: every entry point
  // then refuses to work on this open until the next VwStreamOpen.
  uint16_t FileClosed;

  uint16_t BiffVersion;  // 0, 2 to 6 for worksheets and workbooks; 0x20, 0x30, 0x40 chart files
  // 1: the BOF's id and version word did not give the layout, BiffVersion was
  // judged from its length and a later record of the globals pass may mend it.
  uint16_t BofLayoutGuessed;
  uint16_t SkipBlankExtents;
  uint16_t WorkbookStreamOpen;  // FileHandle is a stream the open opened
  BlockFile* FileHandle;  // what the readers read: the workbook stream, the view, or the host file
  BlockFile* HeaderView;  // the view behind a 128-byte header, when the open made one
  uint32_t FileSize;      // size of what FileHandle reads, taken at the open

  // The palette.
  uint32_t* PaletteTable;
  uint16_t PaletteCount;
  // The PaletteMarker this instance built PaletteTable from, while
  // PaletteTableBuilt is 1. LoadedPaletteMarker, being saved, may come from
  // another instance whose table this one never built.
  uint32_t PaletteTableFrom;
  uint16_t PaletteTableBuilt;

  // Character sets and fonts.
  uint16_t FirstFontSeen;
  uint32_t FirstFontHeight;
  // The height (twips) of the chart-file slot of the font table, set by
  // OpenChart from a chart file's first FONT; the font code takes it over.
  uint16_t ChartFontHeight;
  uint32_t WorkbookCharset;
  // The character set the open reported to the host (FilterInfo): the set
  // in force for text that names none, until a SoSetCharset changes it.
  uint32_t OpenCharset;
  uint16_t FontCount;
  FontEntry FontTable[kFontSlots];
  // Where the last font lookup left off: the FONT record of number
  // FontLookupNumber starts at FontLookupOffset (0: no lookup yet), so that
  // lookups in rising order walk the FONT records once.
  uint16_t FontLookupNumber;
  uint32_t FontLookupOffset;
  uint32_t FontLookupBase;  // FontRecordsOffset of that lookup
  char ChartFontName[256];  // the name of the chart slot's font, zero-terminated
  // How far this instance's tables follow the header phase: FontTable the
  // FONT records up to this offset (FontResumeOffset when it read them),
  // XfFormatTable and the style character sets the first XfTableHeldTo XF
  // records. A restored position from further on rebuilds them
  // (HoldFontTable, HoldXfTable).
  uint32_t FontTableHeldTo;
  uint32_t XfTableHeldTo;
  uint16_t FormatCount;
  uint16_t XfRecordCount;
  uint16_t StyleCount;
  // The header offset of the first STYLE record of each XF index (4096
  // entries, 0 none), made by the first style-name lookup (style_names.cpp),
  // freed by MyCloseFile.
  uint32_t* StyleRecordIndex;

  // Double-byte character sets of the cell styles.
  // The first pair of each key, in the order recorded (charsets.cpp), and a
  // direct index by XF index below CharsetIndexSize: 0 none, else 1 + the
  // set's place in kLeadByteRanges.
  CharsetPair* CharsetPairTable;
  uint32_t CharsetPairCount;
  uint32_t CharsetPairCapacity;
  uint8_t* CharsetIndex;
  uint32_t CharsetIndexSize;

  // Cell styles.
  // The attribute bytes of the BIFF2 cell being sent.
  uint8_t Biff2CellAttr[3];
  // The entry of a MULRK or MULBLANK record last passed over.
  uint32_t MulValue;
  uint16_t* XfFormatTableBlock;
  uint16_t* XfFormatTable;
  uint32_t XfFormatCount;
  uint32_t XfFormatCapacity;

  // Workbook settings.
  uint16_t RefMode;
  uint16_t Date1904;
  uint16_t OleSizePresent;
  uint16_t ActiveSheetTab;
  uint16_t OleSizeRangeMode;
  uint16_t OleSizeRange[4];  // first row, last row, first column, last column

  // The sheet directory (filter/frame/base/sheet_directory.h): XlSheetKind
  // by BOUNDSHEET ordinal (entry 0 unused) and a bit per section, set for
  // chart sheets; blocks of SheetDirectoryCapacity entries. SheetBofTable
  // holds, for an ordinal whose BOUNDSHEET position misses its BOF, the
  // position the globals pass found by the stream's order (0: none).
  // SubstreamTable lists the substreams after the globals in stream order,
  // SubstreamCount of them; it is built (SubstreamsListed 1) only when a
  // BOUNDSHEET position misses its BOF.
  uint8_t* SheetKindTable;
  uint32_t* ChartSectionBits;
  uint32_t* SheetBofTable;
  uint32_t SheetDirectoryCapacity;
  // SectionsBeforeTable[p], p from 0 to SectionsBeforeEntries - 1: how many
  // of the sheets at BOUNDSHEET positions before p become sections; built
  // once by NumberSections when the globals pass ends (nullptr: not built).
  uint32_t* SectionsBeforeTable;
  uint32_t SectionsBeforeEntries;
  uint32_t* SubstreamTable;
  uint32_t SubstreamCount;
  uint16_t SubstreamsListed;
  uint32_t DrawingGroupOffset;
  // The pictures of the BLIP store at DrawingGroupOffset, in file order
  // (filter/drawing/blip_store.cpp): listed by the first picture lookup of
  // an open, freed by MyCloseFile. BlipTableState 0: not listed yet; 1:
  // listed; 2: no room for the list, every lookup walks the store.
  BlipStoreEntry* BlipTable;
  uint32_t BlipTableCount;
  uint16_t BlipTableState;
  // SUPBOOK records of the globals pass: how many came, and the place of the
  // workbook's own among them (0xFFFF: none yet).
  uint16_t SupBookCount;
  uint16_t OwnSupBook;

  // The current section's name.
  uint16_t SheetName[kSheetNameMax + 1];
  uint16_t SheetNameLength;
  // The BOUNDSHEET ordinal whose name and hyperlink list the walker left
  // here (0: none); see HoldWalkedSheet.
  uint16_t WalkedBoundSheet;
  // The section whose links the row cache holds, as a mark (0: none); see
  // HoldSectionLinks.
  uint32_t LinksLoadedFor;

  // The sheet's hyperlink records, found by the sheet walker.
  XLLMList* HyperlinkList;

  // The drawing support filter.
  uint16_t SupportFilterOpen;
  uint32_t SupportFilterPalette[kSupportFilterColorCount];

  // The embedded-chart queue.
  uint16_t EmbeddedChartCapacity;
  // Entries the block holds in this instance. Below EmbeddedChartCount after
  // a position saved by another instance was restored into this one; the
  // queue is then found again in the file (chart_queue.cpp).
  uint16_t EmbeddedChartHeld;
  // The count the last search of the file for the queue looked for.
  uint16_t EmbeddedChartSought;
  EmbeddedChartEntry* EmbeddedChartQueueBlock;
  EmbeddedChartEntry* EmbeddedChartQueueBase;

  // The shared string table (filter/frame/shared_strings.h).
  uint32_t SstDataOffset;
  uint32_t SstCount;  // strings in the index: the declared count cut to the strings found whole
  uint32_t SstBufferLength;
  uint16_t SstDamaged;
  uint32_t* SstIndexBlock;  // the buffer offset of each string's character count
  uint32_t* SstIndexBase;
  uint32_t* SstSegmentEnds;  // where each segment's data ends, in buffer order
  uint32_t SstSegmentCount;
  uint8_t* SstBufferBlock;
  uint8_t* SstBufferBase;

  // What the extent walk of a BIFF5/BIFF8 worksheet gathered for the row
  // look-ahead, so that a sheet without ROW or INDEX records is not walked
  // again: from the BOF at RowStopSheetBof, the header offset of the first
  // ROW, INDEX or EOF record (any substream's) or of the end of the data.
  uint32_t RowStopSheetBof;
  uint32_t RowStopOffset;
  uint16_t RowStopKnown;
  // And for the hyperlink listing of the same sheet: when LinkWalkClean, no
  // HLINK and no BOF that ends the listing (any but an embedded chart's) lies
  // from the BOF up to LinkWalkResume, the header offset where the extent
  // walk stopped, so the listing may start there.
  uint32_t LinkWalkResume;
  uint16_t LinkWalkClean;
  // The extent walks the sheet pre-scan took on its way, by BOUNDSHEET
  // ordinal (filter/frame/walker/extent_scan.h: KeepSheetExtent), so that
  // the section start reads them instead of walking the sheet again; a block
  // of SheetExtentCapacity entries.
  ExtentWalk* SheetExtentTable;
  uint32_t SheetExtentCapacity;

  // Row facts.
  RowTable RowCache;
  RowTable RowSpanTable;
  // The rows the current sheet's ROW records hide, ascending, each once
  // (filter/sheet/rows_columns/row_records.cpp): gathered by the first
  // object height that needs them, for the sheet whose BOF is at
  // HiddenRowsSheetBof, so that a restore into another sheet gathers
  // again; freed by MyCloseFile. HiddenRowsKnown 0: not gathered; 1:
  // gathered; 2: no room for the list.
  uint32_t* HiddenRowList;
  uint32_t HiddenRowCount;
  uint32_t HiddenRowsSheetBof;
  uint16_t HiddenRowsKnown;
  // The sorted index of RowCache (filter/sheet/row_cache.cpp): u32 slots
  // behind the Capacity entries of the block it was built for.
  RowCacheEntry* RowIndexBlock;  // that block; null when there is no index
  uint32_t RowIndexCapacity;     // RowCache.Capacity when it was built
  uint32_t RowIndexCount;        // slots in use
  uint32_t RowIndexSynced;       // RowCache entries the index covers

  // The index of an out-of-order sheet's cells, sorted by (row, column),
  // and the section it was built for (CellIndexFrom and SheetNumber).
  CellIndexEntry* CellIndexBlock;
  uint32_t CellIndexCount;
  uint32_t CellIndexCapacity;
  uint32_t CellIndexBuiltFrom;
  uint16_t CellIndexSheet;

  // The chart announcement's header, and the line of the series group last looked up.
  ChartSectionHeader ChartHeader;
  ChartPen SeriesPen;

  // The tick-label format the first series' link `TickFormatLink` (0:
  // nothing kept) of the chart at `TickFormatChart` gave: every axis of a
  // chart asks the same, and each lookup may walk a whole sheet. It follows
  // from the file alone, so a restored position needs no copy of it.
  uint32_t TickFormatChart;
  uint32_t TickFormatIndex;  // the index sent with 0x444, or 0xFFFFFFFF for none
  uint8_t TickFormatLink;

  // The last two searches for the chart group after a series
  // (filter/chart/next_group.h): a series' own format and its group's
  // defaults search from two places. It follows from the file alone, so a
  // restored position needs no copy; NextGroupLatest is the slot used last.
  NextGroupSearch NextGroups[2];
  uint16_t NextGroupLatest;

  // Lists of the current chart's records (filter/chart/chart_list.h),
  // listed by the first series that asks, freed by MyCloseFile: its data
  // labels ordered by series (filter/chart/label_styles.cpp), and the cells
  // of its value cache ordered by column (filter/chart/series_values.cpp).
  DataLabelEntry* DataLabelList;
  ChartListState DataLabels;
  CacheCellEntry* CacheCellList;
  ChartListState CacheCells;

  // Where the bytes of IoBufferData came from: the offset and count of the
  // fill that put them there. A position copied back (VwSetData) may name
  // another fill, when the buffer was refilled elsewhere after it was saved.
  uint32_t IoBufferHeldOffset;
  uint16_t IoBufferHeldCount;
  uint8_t IoBufferData[kIoBufferSize];
};

}  // namespace xl

struct XlProc {
  xl::XlData Data;
  xl::XlSectionData SectionData;
  xl::XlWorkState Work;
  SoRoutine SoRtnTable[kSoRoutineCount];
  SoUser UserWord1;
  SoUser UserWord2;
  // Odd while a file is open: each open and each close moves it on, so a
  // picture sub-stream (filter/frame/picture_substream.h) made during one
  // open knows when that open has ended. Not cleared by the open.
  uint32_t OpenGeneration;
  // Record headers the reader has opened since the instance was made (see
  // OpenRecord): a count of the filter's own work, which a host linked in
  // the same process reads to tell a loop that makes no host call at all.
  // Written only by the thread that runs the instance.
  uint64_t RecordsOpened;
};

namespace xl {

inline constexpr std::size_t kXlDataSize = sizeof(XlData);
inline constexpr std::size_t kXlSectionDataSize = sizeof(XlSectionData);
inline constexpr std::size_t kXlClearedSize = offsetof(XlProc, SoRtnTable);

static_assert(std::is_standard_layout_v<XlProc> && std::is_trivially_copyable_v<XlProc>);
static_assert(offsetof(XlProc, Data) == 0,
              "the hand-over block's places count from the block's start");
static_assert(offsetof(XlProc, SectionData) == kXlDataSize);
static_assert(kXlDataSize <= 0xFFFF && kXlSectionDataSize <= 0xFFFF && kXlClearedSize <= 0xFFFF);

}  // namespace xl
