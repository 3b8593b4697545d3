#include "filter/sheet/text_run_font.h"

#include "filter/format/fonts.h"
#include "filter/format/palette.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/code_pages.h"

namespace xl {
namespace {

// The slot of `font` after a lookup, or nullptr when the file has no such font.
const FontEntry* LookUp(uint16_t font, XlProc* proc) {
  const FontEntry& slot = proc->Work.FontTable[font & 0xFF];
  const auto holds = [&slot, font] { return slot.Loaded != 0 && slot.Number == font; };
  // The slot nearly always holds the font already (every run of a rich
  // string comes here); GetFont is asked only when it does not.
  if (!holds()) GetFont(font, proc);
  return holds() ? &slot : nullptr;
}

}  // namespace

void SelectTextRunFont(uint16_t font, bool wide, XlProc* proc) {
  const FontEntry* slot = LookUp(font, proc);
  if (slot == nullptr) return;
  SoSetFont(font, proc);
  // Integer division: 200 sends 20; a height under 10 sends no size.
  if (slot->Height / 10 > 0) SoSetFontSize(slot->Height / 10u, proc);
  TranslateFontAttribs(static_cast<uint16_t>(font & 0xFF), proc);
  PutTColorFromPal(font, proc);
  SoSetCharset(wide ? kCharsetUnicode : slot->Charset, proc);
}

uint32_t TextRunFontCharset(uint16_t font, XlProc* proc) {
  const FontEntry* slot = LookUp(font, proc);
  return slot != nullptr ? slot->Charset : proc->Work.WorkbookCharset;
}

}  // namespace xl
