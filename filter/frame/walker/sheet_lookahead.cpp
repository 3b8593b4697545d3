// The sheet walker's look-aheads: FindStandardWidth, BypassChart,
// CheckForAnotherChart, and the listing of a chosen sheet's hyperlinks.
//
// Records: STANDARDWIDTH 0x0099 (u16 width in 1/256 of a character), HLINK
// 0x01B8 (listed by the offset of its length field), MERGEDCELLS 0x00E5,
// BOF and EOF (nesting). Fields written: DefaultColumnWidth (SectionData),
// RescanSheet, SheetChartsDone, MergedCellsOffset (Data), HyperlinkList
// (Work). No output routine is called. Every walk ends at its end record
// or at the end of the data (record id 0xFFFF).
#include <algorithm>
#include <cstdint>

#include "core/common/block_file.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/base/xllm_list.h"
#include "filter/frame/walker/sheet_walker.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

// HyperlinkList: XlHlinkRef items, 4 at first, doubling when full.
constexpr uint32_t kHlinkListId = 0;
constexpr uint32_t kHlinkListStart = 4;
constexpr uint32_t kHlinkListStep = 4;

// STANDARDWIDTH is in 1/256 of a character; 68 of them are the cell padding.
constexpr uint32_t kStandardWidthPadding = 68;

static_assert(sizeof(XlHlinkRef) == 8);

// Lists an HLINK for the section start. When the list cannot be created or
// cannot grow, the link is dropped and no null list is left in use.
void AddHyperlink(uint32_t length_offset, XlProc* proc) {
  XlWorkState& w = proc->Work;
  if (w.HyperlinkList == nullptr) {
    w.HyperlinkList =
        XLLMCreateList(kHlinkListId, 0, sizeof(XlHlinkRef), kHlinkListStart, kHlinkListStep);
    if (w.HyperlinkList == nullptr) return;
  }
  const XlHlinkRef ref{proc->Data.SheetNumber, length_offset};
  (void)XLLMAddItem(w.HyperlinkList, &ref, 0);
}

// From `from` to the next sheet's BOF: HLINK records are listed with the
// offset of their length field, and a MERGEDCELLS record gives
// MergedCellsOffset when none was known when the walk began.
void ListHyperlinksFrom(uint32_t from, XlProc* proc) {
  XlData& d = proc->Data;
  const uint32_t back = MyTell(nullptr, proc);
  const bool merged_unknown = d.MergedCellsOffset == 0;
  SeekToOffset(from, proc);
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEndOfData) break;
    if (rec::IsBof(cursor.id)) {
      uint16_t version = 0, type = 0;
      if (GetRecU16(&cursor, &version, proc) != 0 || GetRecU16(&cursor, &type, proc) != 0 ||
          type != rec::kBofChart) {
        break;
      }
    } else if (cursor.id == rec::kHlink) {
      AddHyperlink(cursor.start + 2, proc);
    } else if (cursor.id == rec::kMergedCells && merged_unknown) {
      if (d.MergedCellsOffset == 0) d.MergedCellsOffset = cursor.start;
    }
    SkipRecRest(&cursor, proc);
  }
  SeekToOffset(back, proc);
}

}  // namespace

void ListSheetHyperlinks(XlProc* proc) {
  const XlData& d = proc->Data;
  if (d.SectionDataOffset == 0) return;
  ListHyperlinksFrom(d.SectionDataOffset, proc);
}

void ListSheetHyperlinksOf(uint32_t bof_offset, XlProc* proc) {
  const XlData& d = proc->Data;
  const XlWorkState& w = proc->Work;
  if (d.SectionDataOffset == 0) return;
  // The extent walk of this sheet passed the records from its BOF to
  // LinkWalkResume and found no HLINK and no BOF that ends the listing among
  // them: the listing goes on from there. A MERGEDCELLS among them was noted
  // by that walk, so the listing would not note it again.
  if (w.LinkWalkClean != 0 && w.RowStopSheetBof == bof_offset &&
      d.SectionDataOffset >= bof_offset && d.SectionDataOffset <= w.LinkWalkResume) {
    ListHyperlinksFrom(w.LinkWalkResume, proc);
    return;
  }
  ListHyperlinksFrom(d.SectionDataOffset, proc);
}

void FindStandardWidth(uint32_t offset, XlProc* proc) {
  XlSectionData& s = proc->SectionData;
  const XlWorkState& w = proc->Work;
  SeekToOffset(offset, proc);
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEof || cursor.id == rec::kEndOfData) return;
    if (cursor.id == rec::kStandardWidth) {
      // Width in 1/256 of a character less the padding, times the first
      // font's height, times 58/25600. The product is taken in 64 bits (in
      // 32 it overflows for wide columns of a large font) and clamped to 32;
      // a width below the padding gives 0 instead of wrapping to a huge one.
      uint16_t width = 0;
      if (w.FirstFontSeen == 1 && GetRecU16(&cursor, &width, proc) == 0) {
        const uint64_t characters =
            width > kStandardWidthPadding ? width - kStandardWidthPadding : 0;
        const uint64_t twips = characters * w.FirstFontHeight * 58 / 25600;
        s.DefaultColumnWidth = static_cast<uint32_t>(std::min<uint64_t>(twips, UINT32_MAX));
      }
      SkipRecRest(&cursor, proc);
      return;
    }
    SkipRecRest(&cursor, proc);
  }
}

uint16_t BypassChart(XlProc* proc) {
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEndOfData) return 0;
    // Every record is passed over by its length as an unsigned count, the
    // EOF too, so a damaged length can never move the reader backwards.
    SkipRecRest(&cursor, proc);
    if (cursor.id == rec::kEof) return 1;
  }
}

void CheckForAnotherChart(XlProc* proc) {
  XlData& d = proc->Data;
  const uint32_t back = MyTell(nullptr, proc);
  if (BypassChart(proc) == 1) {
    uint32_t depth = 1;
    for (;;) {
      RecCursor cursor{};
      OpenRecord(&cursor, proc);
      if (cursor.id == rec::kEndOfData) {
        d.RescanSheet = 0;
        d.SheetChartsDone = 0;
        break;
      }
      if (rec::IsBof(cursor.id)) {
        ++depth;
        uint16_t version = 0, type = 0;
        if (GetRecU16(&cursor, &version, proc) == 0 && GetRecU16(&cursor, &type, proc) == 0 &&
            type == rec::kBofChart) {
          d.RescanSheet = 1;
          d.SheetChartsDone = static_cast<uint16_t>(d.SheetChartsDone + 1);
          break;
        }
      } else if (cursor.id == rec::kEof && --depth == 0) {
        d.RescanSheet = 0;
        d.SheetChartsDone = 0;
        break;
      }
      SkipRecRest(&cursor, proc);
    }
  }
  SeekToOffset(back, proc);
}

}  // namespace xl
