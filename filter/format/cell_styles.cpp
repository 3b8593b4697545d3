// The XF pass of the header phase (see cell_styles.h): batches, the
// number-format table and the output of one cell style.
#include "filter/format/cell_styles.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/common/so_attributes.h"
#include "core/common/so_checkpoints.h"
#include "core/common/so_codes.h"
#include "filter/format/cell_attributes.h"
#include "filter/format/cell_style_def.h"
#include "filter/format/charsets.h"
#include "filter/format/fonts.h"
#include "filter/format/palette.h"
#include "filter/format/style_names.h"
#include "filter/format/xf_layouts.h"
#include "filter/format/xf_style_values.h"
#include "filter/frame/base/open_state.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/cell_style_codes.h"
#include "filter/tables/code_pages.h"

namespace xl {
namespace {

constexpr uint32_t kTableFirstSize = 10;
constexpr uint32_t kFontSlotMask = 0xFF;

// Makes XfFormatTable hold entry `x` (below kMaxXfs), doubling its room;
// entries it gains are 0. False, with the table as it was, when the block
// cannot be grown.
bool TableCovers(uint32_t x, XlProc* proc) {
  XlWorkState& w = proc->Work;
  const uint32_t old = w.XfFormatTableBlock != nullptr ? w.XfFormatCapacity : 0;
  if (x < old) return true;
  const uint32_t wanted = std::min(std::max({x + 1, old * 2, kTableFirstSize}), kMaxXfs);
  void* block = std::realloc(w.XfFormatTableBlock, std::size_t{wanted} * sizeof(uint16_t));
  if (block == nullptr) return false;
  w.XfFormatTableBlock = static_cast<uint16_t*>(block);
  w.XfFormatTable = w.XfFormatTableBlock;
  std::memset(w.XfFormatTable + old, 0, std::size_t{wanted - old} * sizeof(uint16_t));
  w.XfFormatCapacity = wanted;
  return true;
}

// The open cannot go on: its blocks are released and the host is told.
void FailForMemory(XlProc* proc) {
  MyCloseFile(proc);
  SoAbort(kAbortFileClosed, proc);
}

// Stores the number format of XF `x` in the table, which covers it.
void StoreFormat(uint32_t x, uint32_t format, XlProc* proc) {
  XlWorkState& w = proc->Work;
  XlData& d = proc->Data;
  w.XfFormatTable[x] = static_cast<uint16_t>(format);
  d.XfReadCount += 1;
  // Never more entries in use than the table holds, whatever a restored
  // XfReadCount says.
  w.XfFormatCount = std::max(w.XfFormatCount, std::min(d.XfReadCount, w.XfFormatCapacity));
}

// Opens the style's tag and sends what its text looks like: the font by
// number, then its size, its attributes and its colour spelled out (the host
// may not have the font table at hand when it applies the style), and the
// character set its text is written in: Unicode for BIFF8, else the font's.
// The XF's set is remembered for the double-byte text of its cells.
void OpenStyle(const CellStyleDef& def, const XfFields& f, XfLayout layout, uint32_t x,
               XlProc* proc) {
  SoOpenTag(kCellStyleTagClass, def.style_id, &def, proc);
  GetFont(f.font, proc);
  SoSetFont(f.font, proc);
  const uint32_t slot = f.font & kFontSlotMask;
  const FontEntry& font = proc->Work.FontTable[slot];
  if (font.Height / 10 > 0) SoSetFontSize(font.Height / 10u, proc);
  TranslateFontAttribs(static_cast<uint16_t>(slot), proc);
  if (layout == XfLayout::kBiff2) {
    uint32_t color = 0;
    if (Biff2TextColor(font.ColorIndex, &color)) SoSetTextColor(kTextColorGiven, color, proc);
  } else {
    PutTColorFromPal(slot, proc);
  }
  SoSetCharset(layout == XfLayout::kBiff8 ? kCharsetUnicode : font.Charset, proc);
  XLCheckCharSet(x, font.Charset, proc);
}

// Sends the rest of the style, cell protection first and borders last, then
// closes its tag. Wrap and orientation go only where the XF's layout has
// them and the fill only when the XF has one, so the host keeps its own
// defaults for what the file does not say.
void CloseStyle(const CellStyleDef& def, const XfStyleValues& v, XlProc* proc) {
  SoSetAttribute(kSoAttrProtection, v.protection, 0, 0, proc);
  SoSetCellAlign(v.alignment, proc);
  if (v.has_wrap) SoSetAttribute(kSoAttrWordWrap, v.wrap, 0, 0, proc);
  if (v.has_orientation) SoSetAttribute(kSoAttrOrientation, v.orientation, 0, 0, proc);
  if (v.has_fill) {
    SoSetFillPattern(v.fill.kind, v.fill.percent, proc);
    if (v.has_fill_colors) {
      SoSetFillForeColor(v.fill_fore, proc);
      SoSetFillBackColor(v.fill_back, proc);
    }
  }
  SoSetCellBorders(&v.borders, proc);
  SoCloseTag(kCellStyleTagClass, def.style_id, proc);
}

// XF `x`: its table entry and its style. False after a failure to grow the
// table. BIFF2 stores its entry after the font steps, with the tag open:
// a failure there closes the tag before the open is released.
bool SendXf(const XfFields& f, XfLayout layout, uint32_t x, XlProc* proc) {
  const bool biff2 = layout == XfLayout::kBiff2;
  if (!biff2) {
    if (!TableCovers(x, proc)) {
      FailForMemory(proc);
      return false;
    }
    StoreFormat(x, f.format, proc);
  }
  CellStyleDef def{sizeof(CellStyleDef), x | kStyleTag, 1, 0, kNoHandle, kNoHandle, 0};
  if ((layout == XfLayout::kBiff5 || layout == XfLayout::kBiff8) && proc->Work.StyleCount != 0) {
    GetStyleName(x, &def.name_handle, proc);
  }
  const XfStyleValues v = XfStyleValuesOf(f, layout, x, proc);
  def.parent_style_id = v.parent_style_id;
  OpenStyle(def, f, layout, x, proc);
  if (biff2) {
    if (!TableCovers(x, proc)) {
      SoCloseTag(kCellStyleTagClass, def.style_id, proc);
      FailForMemory(proc);
      return false;
    }
    StoreFormat(x, f.format, proc);
  }
  CloseStyle(def, v, proc);
  return true;
}

}  // namespace

uint16_t GetXFormatInfo(XlProc* proc) {
  XlData& d = proc->Data;
  uint32_t x = d.XfResumeIndex;
  const uint32_t back = MyTell(nullptr, proc);
  SeekToOffset(d.XfRecordsOffset, proc);
  bool was_xf = false;
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    XfLayout layout{};
    was_xf = XfLayoutOf(cursor.id, proc->Work.BiffVersion, &layout);
    if (was_xf) {
      const XfFields fields = ReadXfFields(&cursor, layout, proc);
      // The next header lies at the record's end, whatever its layout's size.
      SkipRecRest(&cursor, proc);
      if (x < kMaxXfs && !SendXf(fields, layout, x, proc)) return 1;
      x += 1;
    }
    if (x % kXfBatch == 0) d.XfRecordsOffset = MyTell(nullptr, proc);
    if (!was_xf || x % kXfBatch == 0) break;
  }
  SeekToOffset(back, proc);
  d.XfResumeIndex = x;
  if (x > proc->Work.XfTableHeldTo) proc->Work.XfTableHeldTo = x;
  return was_xf ? 0 : 1;
}

void HoldXfTable(XlProc* proc) {
  XlData& d = proc->Data;
  XlWorkState& w = proc->Work;
  const uint32_t target = std::min(d.XfResumeIndex, kMaxXfs);
  if (d.FirstXfRecordOffset == 0 || target <= w.XfTableHeldTo) return;
  w.XfTableHeldTo = target;
  const uint32_t back = MyTell(nullptr, proc);
  SeekToOffset(d.FirstXfRecordOffset, proc);
  // The XFs the batches had sent, each as SendXf keeps it: its number
  // format, its font looked up, the character set of its text.
  for (uint32_t x = 0; x < target; ++x) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    XfLayout layout{};
    if (!XfLayoutOf(cursor.id, w.BiffVersion, &layout)) break;
    const XfFields fields = ReadXfFields(&cursor, layout, proc);
    SkipRecRest(&cursor, proc);
    // Without room the lookups stay within the entries held.
    if (!TableCovers(x, proc)) break;
    w.XfFormatTable[x] = static_cast<uint16_t>(fields.format);
    GetFont(fields.font, proc);
    XLCheckCharSet(x, w.FontTable[fields.font & kFontSlotMask].Charset, proc);
  }
  w.XfFormatCount = std::max(w.XfFormatCount, std::min(d.XfReadCount, w.XfFormatCapacity));
  SeekToOffset(back, proc);
}

}  // namespace xl
