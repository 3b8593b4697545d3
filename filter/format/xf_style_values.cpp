// The host values of an XF record's fields (see xf_style_values.h).
#include "filter/format/xf_style_values.h"

#include "filter/format/cell_attributes.h"
#include "filter/format/palette.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/palettes.h"

namespace xl {
namespace {

// Translates raw XF fields into the values for the host's cell style. XfStyleValuesOf drives the
// work and leaves the rules that differ most between versions to ParentOf and SetPen. The has_
// flags tell the caller which values count for the layout. The instance block is only read, to
// find the palette behind fill and border colours.
constexpr uint32_t kBiff2PenWidth = 5;
constexpr uint32_t kBiff2PenColor = 0x02000000;
constexpr uint32_t kNoParentField = 0xFFF;
constexpr uint32_t kVerticalJustified = 3;
constexpr uint32_t kLastBiff3BorderColor = 16;
constexpr FillKind kBiff2Shade{13, 20};

// Entries of the table PaletteColorWord reads: the section's palette, or the
// built-in one while there is none.
uint32_t PaletteSize(const XlProc* proc) {
  const XlWorkState& w = proc->Work;
  // A table with a count of 0 is treated as no table, because XfPaletteColor divides by this size.
  return w.PaletteTable != nullptr && w.PaletteCount != 0 ? w.PaletteCount : kBuiltInPaletteSize;
}

bool IsBiff5Or8(XfLayout layout) {
  return layout == XfLayout::kBiff5 || layout == XfLayout::kBiff8;
}

uint32_t ParentOf(const XfFields& f, XfLayout layout, uint32_t x) {
  // Starting from true gives BIFF2, which has no parent field, kNoHandle.
  bool none = true;
  switch (layout) {
    case XfLayout::kBiff2:
      break;
    case XfLayout::kBiff3:
      none = f.style_flag || f.parent == kNoParentField || f.parent == x;
      break;
    case XfLayout::kBiff4:
    case XfLayout::kBiff8:
      none = f.style_flag || f.parent == kNoParentField;
      break;
    case XfLayout::kBiff5:
      // Parent 0 means none only here. A BIFF8 XF that is no style XF and has parent 0 gets 0 |
      // kStyleTag instead.
      none = f.parent == kNoParentField || f.parent == 0;
      break;
  }
  return none ? kNoHandle : (f.parent | kStyleTag);
}

void SetPen(FramePen* pen, const XfSide& side, XfLayout layout, const XlProc* proc) {
  switch (layout) {
    case XfLayout::kBiff2:
      // Width and colour are not touched, so the pen must already hold the values of
      // BorderTemplate.
      pen->style = BorderStyleCode(side.line_style);
      return;
    case XfLayout::kBiff3:
      pen->style = BorderStyleCode(side.line_style);
      pen->width = BorderWidthCode(side.line_style);
      pen->color = Biff3BorderColor(side.color_index, proc);
      return;
    case XfLayout::kBiff4:
    case XfLayout::kBiff5:
      pen->style = BorderStyleCode(side.line_style);
      pen->width = BorderWidthCode(side.line_style);
      pen->color = XfPaletteColor(side.color_index, proc);
      return;
    case XfLayout::kBiff8:
      // BIFF8 line styles have four bits and run to 15, so they go through their own maps. The
      // older fields end at 7.
      pen->style = Border8StyleCode(side.line_style);
      pen->width = Border8WidthCode(side.line_style);
      pen->color = XfPaletteColor(side.color_index, proc);
      return;
  }
}

}  // namespace

CellBorders BorderTemplate() {
  const FramePen pen{kBiff2PenWidth, kBiff2PenColor, 0, 0, 0};
  return CellBorders{pen, pen, pen, pen};
}

// With a palette of 56 entries, index 64 selects entry 8.
uint32_t XfPaletteColor(uint32_t index, const XlProc* proc) {
  // Reduced here, so PaletteColorWord always gets an index inside its table
  // and its rule for wrapped text colours does not apply.
  return PaletteColorWord(index % PaletteSize(proc), proc);
}

uint32_t Biff3BorderColor(uint32_t index, const XlProc* proc) {
  // The field has five bits, so 17 to 31 end here, before the modulo could turn them into a
  // palette entry.
  if (index > kLastBiff3BorderColor) return 0;
  return XfPaletteColor(index, proc);
}

XfStyleValues XfStyleValuesOf(const XfFields& f, XfLayout layout, uint32_t x, const XlProc* proc) {
  XfStyleValues v{};
  v.protection = (f.locked ? 2u : 0u) | (f.hidden ? 1u : 0u);
  // Without this test the 0 of an absent field would be mapped as if the record had given it.
  const bool has_vertical = layout != XfLayout::kBiff2 && layout != XfLayout::kBiff3;
  v.alignment = HorizontalAlignCode(f.horizontal) |
                (has_vertical ? VerticalAlignCode(f.vertical) : kVAlignBottom);

  v.has_wrap = layout != XfLayout::kBiff2;
  // The conditional applies to the whole OR. A BIFF4 field can also hold 3, but does not switch
  // wrapping on.
  v.wrap = f.wrap || (IsBiff5Or8(layout) && f.vertical == kVerticalJustified) ? 1 : 0;

  v.has_orientation = layout == XfLayout::kBiff4 || IsBiff5Or8(layout);
  v.orientation =
      layout == XfLayout::kBiff8 ? RotationCode(f.rotation) : OrientationCode(f.orientation);

  if (layout == XfLayout::kBiff2) {
    v.has_fill = f.shaded;
    // Set even when the shaded bit is clear, so has_fill must be tested before fill is used.
    v.fill = kBiff2Shade;
  } else {
    const bool small_map = IsBiff5Or8(layout);
    // The pattern count depends on the version, so one pattern number can have a fill in one
    // layout and none in another.
    v.has_fill =
        FillPatternCode(f.pattern, small_map ? kXl5PatternCount : kXlPatternCount, &v.fill);
    v.has_fill_colors = v.has_fill;
    if (v.has_fill) {
      v.fill_fore = XfPaletteColor(f.pattern_color, proc);
      v.fill_back = XfPaletteColor(f.background_color, proc);
    }
  }

  // Must come before the SetPen calls, which overwrite only part of each pen.
  v.borders = BorderTemplate();
  SetPen(&v.borders.top, f.sides[kSideTop], layout, proc);
  SetPen(&v.borders.left, f.sides[kSideLeft], layout, proc);
  SetPen(&v.borders.bottom, f.sides[kSideBottom], layout, proc);
  SetPen(&v.borders.right, f.sides[kSideRight], layout, proc);

  v.parent_style_id = ParentOf(f, layout, x);
  return v;
}

}  // namespace xl
