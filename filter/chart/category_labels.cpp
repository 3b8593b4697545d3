// PutCatLabels and Xl5PutCatLabels.
//
// The categories link of a BIFF5+ chart's first series, in its SERIES block:
//   AI 0x1051           u8 link id (2), u8 reference type, u16 flags (bit 0:
//                       an own number format), u16 number format index, the
//                       link formula (link_formula.h)
//   link record 0x1004  u8 link id (2), u16 (not read), u8 sheet (0: the
//                       chart's own data), u8 number format, u16 record count,
//                       u8 name length, the name, u16 first and last row, u8
//                       first and last column
// Label cells of a chart file's data sheet, from ChartDataSheetOffset to EOF
// or the first NUMBER (0x0003, 0x0203), those in column 0:
//   LABEL 0x0004  u16 row, u16 column, 3 attribute bytes, u8 length, 8-bit text
//   LABEL 0x0204  u16 row, u16 column, u16 XF, u16 length, [BIFF8: u8 flags,
//                 bit 0, 2 or 3 set: 16-bit characters], the characters
//
// A label of several levels (an area of more than one row and column) is
// one item with the cell of each level, innermost level first, each
// followed by a line break (SoEmitControl(5)). SeriesValuesLayout tells how
// the levels lie: 2 (the values in a column) puts the levels of a category
// side by side in one row of the area, anything else puts each level in a
// row of its own.
#include "filter/chart/category_labels.h"

#include <array>

#include "filter/chart/block_walk.h"
#include "filter/chart/chart_calls.h"
#include "filter/chart/chart_version.h"
#include "filter/chart/record_text.h"
#include "filter/chart/references/link_formula.h"
#include "filter/chart/series_offsets.h"
#include "filter/format/cell_attributes.h"
#include "filter/format/charsets.h"
#include "filter/format/fonts.h"
#include "filter/format/palette.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/code_pages.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint8_t kCategoriesLink = 2;
constexpr uint16_t kOwnFormat = 0x0001;
constexpr uint8_t kValuesInColumn = 2;
constexpr uint32_t kTextStyleAttribute = 28;
constexpr uint32_t kFontTag = 0x04000000;
constexpr uint32_t kXfTag = 0x02000000;
constexpr uint32_t kLineBreak = 5;
constexpr uint32_t kLabelEnd = 13;
// SoCellReference flags of a label: 8 the cell's own number format (clear:
// the format given), 1 a font given, 4 none.
constexpr uint32_t kRefCellFormat = 8;
constexpr uint32_t kRefFont = 1;
constexpr uint32_t kRefNoFont = 4;
// The most cells one link record's area sends, as for one link formula.
constexpr uint64_t kMaxAreaCells = kMaxRefsPerFormula;

struct LabelLook {
  uint32_t font;   // a font number, or 0xFFFFFFFF
  uint32_t style;  // a text style id, or kNoLabelStyle
};

bool FontGiven(const LabelLook& look) { return look.font != 0xFFFFFFFF; }
// The font word of a cell reference: 0xFFFFFFFF without a font.
uint32_t FontWord(const LabelLook& look) { return look.font | kFontTag; }

void PutItemBegin(const LabelLook& look, XlProc* proc) {
  PutChartObject(ChartCode::kItemBegin, 0, nullptr, proc);
  if (look.style != kNoLabelStyle) SoSetAttribute(kTextStyleAttribute, 0, look.style, 0, proc);
}

void PutItemEnd(XlProc* proc) { PutChartObject(ChartCode::kItemEnd, 0, nullptr, proc); }

// The label font: its size (also a size of 0 when `zero_size`), its
// character attributes, its colour and the font itself.
void PutLabelFont(const LabelLook& look, bool zero_size, XlProc* proc) {
  if (!FontGiven(look)) return;
  GetFont(look.font, proc);
  const uint32_t slot = look.font & 255;
  const uint32_t size = proc->Work.FontTable[slot].Height / 10u;
  if (size > 0 || zero_size) SoSetFontSize(size, proc);
  TranslateFontAttribs(static_cast<uint16_t>(slot), proc);
  PutTColorFromPal(look.font, proc);
  SoSetFont(look.font, proc);
}

// Rows layout: category k's levels are k + j for j = n - m, n - 2m, ... >= 0
// (the last row of the area first). j is signed and as wide as the counts,
// so that more categories than references leave the items empty instead of
// wrapping into an index past the list.
void PutRowLevels(const ChartRefList& list, uint32_t categories, const LabelLook& look,
                  uint16_t format, uint32_t flags, XlProc* proc) {
  const int64_t n = list.count;
  const int64_t m = categories;
  for (int64_t k = 0; k < m; ++k) {
    PutItemBegin(look, proc);
    for (int64_t j = n - m; j >= 0; j -= m) {
      SoCellReference(&list.refs[k + j], FontWord(look), format, flags, proc);
      SoEmitControl(kLineBreak, proc);
    }
    PutItemEnd(proc);
  }
}

// Columns layout: n / m levels side by side, the rightmost first.
void PutColumnLevels(const ChartRefList& list, uint32_t categories, const LabelLook& look,
                     uint16_t format, uint32_t flags, XlProc* proc) {
  const uint32_t n = list.count;
  const uint32_t levels = n / categories;
  const uint32_t step = levels == 0 ? 1 : levels;
  for (uint32_t k = 0; k < n && step <= n - k; k += step) {
    PutItemBegin(look, proc);
    for (uint32_t j = levels; j >= 1; --j) {
      SoCellReference(&list.refs[k + j - 1], FontWord(look), format, flags, proc);
      SoEmitControl(kLineBreak, proc);
    }
    PutItemEnd(proc);
  }
}

// The AI of link id 2, its link id read.
bool PutLinkFormulaLabels(RecCursor* ai, const LabelLook& look, XlProc* proc) {
  uint16_t ai_flags = 0, format = 0;
  SkipRecBytes(ai, 1, proc);
  if (GetRecU16(ai, &ai_flags, proc) != 0 || GetRecU16(ai, &format, proc) != 0) return false;
  const uint32_t flags = ((ai_flags & kOwnFormat) == 0 ? kRefCellFormat : 0) |
                         (FontGiven(look) ? kRefFont : kRefNoFont);
  ChartRefList list{};
  (void)NewChartRefList(&list);
  ChartRefRange range{};
  (void)ParseThing(ai, &range, &list, proc);
  const bool named = list.count > 0;
  const uint32_t categories = proc->Data.CategoryCount;
  if (named && categories != 0) {
    if (proc->Data.SeriesValuesLayout == kValuesInColumn) {
      PutColumnLevels(list, categories, look, format, flags, proc);
    } else {
      PutRowLevels(list, categories, look, format, flags, proc);
    }
  }
  FreeChartRefList(&list);
  return named;
}

// The link record of link id 2, its link id read: an area of the chart's
// own data (sheet 0), one item per row, the row's cells left to right.
bool PutLinkAreaLabels(RecCursor* link, const LabelLook& look, XlProc* proc) {
  uint8_t sheet = 0xFF, format = 0, name_length = 0, first_column = 0, last_column = 0;
  uint16_t first_row = 0, last_row = 0;
  SkipRecBytes(link, 2, proc);
  if (GetRecU8(link, &sheet, proc) != 0 || sheet != 0) return false;
  if (GetRecU8(link, &format, proc) != 0) return false;
  SkipRecBytes(link, 2, proc);
  if (GetRecU8(link, &name_length, proc) != 0) return false;
  SkipRecBytes(link, name_length, proc);
  if (GetRecU16(link, &first_row, proc) != 0 || GetRecU16(link, &last_row, proc) != 0 ||
      GetRecU8(link, &first_column, proc) != 0 || GetRecU8(link, &last_column, proc) != 0)
    return false;
  const uint32_t flags = FontGiven(look) ? kRefFont : kRefNoFont;
  uint64_t cells = 0;
  for (uint32_t row = first_row; row <= last_row && cells < kMaxAreaCells; ++row) {
    PutItemBegin(look, proc);
    for (uint32_t column = first_column; column <= last_column && cells < kMaxAreaCells;
         ++column, ++cells) {
      const ChartCellRef ref{0, column, row};
      SoCellReference(&ref, FontWord(look), format, flags, proc);
      SoEmitControl(kLineBreak, proc);
    }
    PutItemEnd(proc);
  }
  return true;
}

// The characters of a LABEL, the cursor on its length field.
void PutLabelText(RecCursor* label, XlProc* proc) {
  uint32_t length = 0;
  if (label->id == rec::kLabel2) {
    uint8_t short_length = 0;
    if (GetRecU8(label, &short_length, proc) != 0) return;
    length = short_length;
  } else {
    uint16_t long_length = 0;
    if (GetRecU16(label, &long_length, proc) != 0) return;
    length = long_length;
  }
  if (proc->Work.BiffVersion == kVersionBiff8) {
    uint8_t flags = 0;
    if (GetRecU8(label, &flags, proc) != 0) return;
    SoSetCharset(kCharsetUnicode, proc);
    const bool wide = (flags & kChartTextWideFlags) != 0;
    for (uint32_t i = 0; i < length; ++i) {
      uint16_t unit = 0;
      uint8_t byte = 0;
      if (wide ? GetRecU16(label, &unit, proc) != 0 : GetRecU8(label, &byte, proc) != 0) return;
      SoEmitChar(wide ? unit : byte, proc);
    }
    return;
  }
  for (uint32_t i = 0; i < length; ++i) {
    uint8_t byte = 0;
    if (GetRecU8(label, &byte, proc) != 0) return;
    if (XLOutputChar(byte, proc) == 0) continue;
    // A lead byte that ends the label goes out alone: its trail byte would
    // lie beyond the label.
    uint8_t trail = 0;
    if (i + 1 < length && GetRecU8(label, &trail, proc) == 0) {
      ++i;
      SoEmitChar(uint32_t{byte} << 8 | trail, proc);
    } else {
      SoEmitChar(byte, proc);
    }
  }
}

// One LABEL of column 0 as a label item, its row read.
void PutLabelCell(RecCursor* label, const LabelLook& look, XlProc* proc) {
  XlData& d = proc->Data;
  const bool old_label = label->id == rec::kLabel2;
  std::array<uint8_t, 3> attributes{};
  uint16_t xf = 0;
  if (old_label ? GetRecBytes(label, attributes, proc) != 0 : GetRecU16(label, &xf, proc) != 0)
    return;
  PutItemBegin(look, proc);
  PutLabelFont(look, false, proc);
  if (old_label) {
    for (std::size_t i = 0; i < attributes.size(); ++i) proc->Work.Biff2CellAttr[i] = attributes[i];
    DoCellStyle(proc->Work.Biff2CellAttr, proc);
  } else {
    d.TextXfKey = xf;
    if (d.XfRecordsOffset != 0) SoSetAttribute(kTextStyleAttribute, 0, xf | kXfTag, 0, proc);
  }
  PutLabelText(label, proc);
  SoEmitControl(kLabelEnd, proc);
  PutItemEnd(proc);
}

// The label cells of the chart's own data sheet; true when one was sent. A
// chart without a data sheet (ChartDataSheetOffset 0) has none.
bool PutLabelCells(const LabelLook& look, XlProc* proc) {
  const uint32_t from = proc->Data.ChartDataSheetOffset;
  if (from == 0) return false;
  MySeek(nullptr, static_cast<int32_t>(from), kBlockSeekSet, proc);
  bool sent = false;
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEof || cursor.id == rec::kEndOfData || cursor.id == rec::kNumber2 ||
        cursor.id == rec::kNumber)
      break;
    if (cursor.id == rec::kLabel2 || cursor.id == rec::kLabel) {
      uint16_t row = 0, column = 0xFFFF;
      if (GetRecU16(&cursor, &row, proc) == 0 && GetRecU16(&cursor, &column, proc) == 0 &&
          column == 0) {
        PutLabelCell(&cursor, look, proc);
        sent = true;
      }
    }
    SkipRecRest(&cursor, proc);
  }
  return sent;
}

// Labels 1 to CategoryCount.
void PutGeneratedLabels(const LabelLook& look, XlProc* proc) {
  const uint32_t count = proc->Data.CategoryCount;
  const bool biff8 = proc->Work.BiffVersion == kVersionBiff8;
  for (uint32_t i = 0; i < count; ++i) {
    PutItemBegin(look, proc);
    PutLabelFont(look, true, proc);
    if (biff8) SoSetCharset(kCharsetUnicode, proc);
    std::array<char, 10> digits{};
    std::size_t used = 0;
    for (uint32_t value = i + 1; value != 0 && used < digits.size(); value /= 10)
      digits[used++] = static_cast<char>('0' + value % 10);
    while (used > 0) SoEmitChar(static_cast<uint32_t>(digits[--used]), proc);
    SoEmitControl(kLabelEnd, proc);
    PutItemEnd(proc);
  }
}

}  // namespace

bool Xl5PutCatLabels(int32_t font, uint32_t style, XlProc* proc) {
  uint32_t offset = 0;
  if (!SeriesOffsetAt(0, &offset, proc)) return false;
  const LabelLook look{static_cast<uint32_t>(font), style};
  MySeek(nullptr, static_cast<int32_t>(offset), kBlockSeekSet, proc);
  BlockWalk walk{BlockStop::kFirstEnd};
  while (NextBlockRecord(&walk, proc)) {
    RecCursor* link = &walk.record;
    uint8_t link_id = 0;
    if (link->id != rec::kAi && link->id != rec::kChartLink) continue;
    if (GetRecU8(link, &link_id, proc) != 0 || link_id != kCategoriesLink) continue;
    return link->id == rec::kAi ? PutLinkFormulaLabels(link, look, proc)
                                : PutLinkAreaLabels(link, look, proc);
  }
  return false;
}

void PutCatLabels(int32_t font, uint32_t style, XlProc* proc) {
  const ReaderMark back = MarkReader(proc);
  const LabelLook look{static_cast<uint32_t>(font), style};
  if (!(IsBiff5PlusChart(proc) && Xl5PutCatLabels(font, style, proc)) && !PutLabelCells(look, proc))
    PutGeneratedLabels(look, proc);
  ReturnToMark(back, proc);
}

}  // namespace xl
