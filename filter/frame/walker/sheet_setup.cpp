// Page setup of a BIFF5/BIFF8 sheet.
//
// Records (BIFF5, BIFF8 sheet substreams), met by the sheet walker's
// section-start scan (sheet_walker.cpp):
//   SETUP 0x00A1, WSBOOL 0x0081, LEFTMARGIN 0x0026, RIGHTMARGIN 0x0027,
//   TOPMARGIN 0x0028, BOTTOMMARGIN 0x0029, PRINTHEADERS 0x002A,
//   PRINTGRIDLINES 0x002B.
// Fields written (XlSectionData): MarginSlots, PaperWidth, PaperHeight,
// PrintScale, FitToPages, PrintFlags, PageOrder; ResetPageSetup also
// HPageBreaksOffset, VPageBreaksOffset and DefaultColumnWidth. No output
// routine is called: the section start sends them.
//
// A margin is a NumberValue: kind 13 holds an integer in twips in its first
// word, kind 4 the 8 bytes of a file double as they stand in the file.
#include "filter/frame/walker/sheet_setup.h"

#include <cstring>

#include "core/common/host_records.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/paper_sizes.h"

namespace xl {
namespace {

constexpr uint32_t kDefaultColumnWidthTwips = 1012;
constexpr uint32_t kDefaultScale = 100;
constexpr uint32_t kPageOrderDownThenOver = 1;
constexpr uint32_t kPageOrderOverThenDown = 2;

// Start values of the six margin slots, twips.
constexpr uint32_t kMarginStart[kMarginCount] = {1080, 1080, 1440, 1440, 0, 0};

// SETUP flags.
constexpr uint16_t kSetupOverThenDown = 0x0001;  // page order
constexpr uint16_t kSetupPortrait = 0x0002;
constexpr uint16_t kSetupNoPrinterData = 0x0004;  // paper, scale, fit and orientation invalid

void SetIntegerMargin(NumberValue* slot, uint32_t twips) {
  std::memset(slot, 0, sizeof *slot);
  std::memcpy(slot->value, &twips, sizeof twips);  // host order, as the host reads a kind 13
  slot->kind = kNumberValueInteger;
}

// The 8 bytes of a double as they stand in the file. A record with fewer
// than 8 bytes left leaves the slot as it was.
void ReadDoubleMargin(RecCursor* cursor, NumberValue* slot, XlProc* proc) {
  if (cursor->left < 8) return;
  uint8_t bytes[8] = {};
  for (uint8_t& byte : bytes) {
    if (GetRecU8(cursor, &byte, proc) != 0) return;
  }
  std::memcpy(slot->value, bytes, sizeof bytes);
  slot->zero = 0;
  slot->kind = kNumberValueDouble;
}

}  // namespace

void ResetPageSetup(XlProc* proc) {
  XlSectionData& s = proc->SectionData;
  for (uint32_t i = 0; i < kMarginCount; ++i) SetIntegerMargin(&s.MarginSlots[i], kMarginStart[i]);
  s.PrintScale = kDefaultScale;
  s.FitToPages = 0;
  s.PrintFlags = 0;
  s.HPageBreaksOffset = 0;
  s.VPageBreaksOffset = 0;
  s.DefaultColumnWidth = kDefaultColumnWidthTwips;
}

// SETUP (BIFF5, BIFF8):
//   offset size field
//   0      2    paper-size code
//   2      2    scale, per cent
//   4      2    first page number (not used)
//   6      2    fit to pages wide
//   8      2    fit to pages tall
//   10     2    flags: 0x0001 over then down, 0x0002 portrait,
//                      0x0004 printer data invalid; other bits not used
//   12     2    horizontal resolution (not used)
//   14     2    vertical resolution (not used)
//   16     8    header margin, inches, double
//   24     8    footer margin, inches, double
//   32     2    copies (not used)
// A record shorter than the 12 bytes up to the flags is passed over; one
// that ends before a margin leaves that margin as it was.
void DoSetup(RecCursor* cursor, XlProc* proc) {
  XlSectionData& s = proc->SectionData;
  uint16_t paper = 0, scale = 0, first_page = 0, fit_width = 0, fit_height = 0, flags = 0;
  if (GetRecU16(cursor, &paper, proc) != 0 || GetRecU16(cursor, &scale, proc) != 0 ||
      GetRecU16(cursor, &first_page, proc) != 0 || GetRecU16(cursor, &fit_width, proc) != 0 ||
      GetRecU16(cursor, &fit_height, proc) != 0 || GetRecU16(cursor, &flags, proc) != 0) {
    return;
  }
  const bool printer_data = (flags & kSetupNoPrinterData) == 0;
  if (printer_data) {
    s.FitToPages = uint32_t{fit_width} | (uint32_t{fit_height} << 16);
    if ((s.PrintFlags & kPrintFlagFitPages) == 0) s.PrintFlags |= kPrintFlagScaled;
    s.PrintScale = scale;
  } else if ((s.PrintFlags & kPrintFlagScaled) != 0) {
    s.PrintScale = kDefaultScale;
  } else {
    s.PrintScale = 0;
    s.FitToPages = 0;
    s.PrintFlags &= ~(kPrintFlagScaled | kPrintFlagFitPages);
  }
  s.PageOrder = (flags & kSetupOverThenDown) != 0 ? kPageOrderOverThenDown : kPageOrderDownThenOver;

  if (!printer_data || paper >= PaperSizeTable.size()) {
    s.PaperWidth = kLetterPaper.width;
    s.PaperHeight = kLetterPaper.height;
  } else if ((flags & kSetupPortrait) != 0) {
    s.PaperWidth = PaperSizeTable[paper].width;
    s.PaperHeight = PaperSizeTable[paper].height;
  } else {
    s.PaperWidth = PaperSizeTable[paper].height;
    s.PaperHeight = PaperSizeTable[paper].width;
  }

  SkipRecBytes(cursor, 4, proc);
  ReadDoubleMargin(cursor, &s.MarginSlots[kMarginHeader], proc);
  ReadDoubleMargin(cursor, &s.MarginSlots[kMarginFooter], proc);
}

// WSBOOL: u16 flags; 0x0100 fit to page. A short record is passed over.
void DoWsBool(RecCursor* cursor, XlProc* proc) {
  constexpr uint16_t kFitToPage = 0x0100;
  uint16_t flags = 0;
  if (GetRecU16(cursor, &flags, proc) != 0) return;
  proc->SectionData.PrintFlags |= (flags & kFitToPage) != 0 ? kPrintFlagFitPages : kPrintFlagScaled;
}

// LEFTMARGIN to BOTTOMMARGIN: f64 margin in inches. A record shorter than 8
// bytes leaves the slot as it was.
void DoMargin(RecCursor* cursor, MarginSlot slot, XlProc* proc) {
  ReadDoubleMargin(cursor, &proc->SectionData.MarginSlots[slot], proc);
}

// PRINTHEADERS, PRINTGRIDLINES: u16, 1 = print. A short record is passed over.
void DoPrintOption(RecCursor* cursor, uint32_t flag, XlProc* proc) {
  uint16_t word = 0;
  if (GetRecU16(cursor, &word, proc) == 0 && word == 1) proc->SectionData.PrintFlags |= flag;
}

}  // namespace xl
