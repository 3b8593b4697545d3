// The palette.
//
// PaletteTable holds the colour words that palette indexes resolve to.
//   - From a built-in palette: 64 entries 0x02BBGGRR. BIFF2 to BIFF4 sheets
//     see entry 24 as black and 25 as white, whatever the palette says.
//   - From a PALETTE record (0x0092: u16 count, then count x {red, green,
//     blue, unused}): entries 0 to 7 are the first eight chart-palette colours
//     as colour words, entries 8 on the record's colours as 0x00BBGGRR.
//     The host is sent the record's colours first, then the eight fixed ones.
// The host's own palette is always the chart palette: DefaultPalette
// announces it even when the table it installs is the workbook palette.
//
// A PALETTE record may announce more colours than it holds. The table keeps
// the announced count (at most 65527, so count + 8 fits the 16-bit
// PaletteCount) and the entries the record does not hold are black. The
// count is never 0, so lookups that wrap by it are always defined. When the
// table cannot be allocated, lookups fall back to the built-in palette.
#include "filter/format/palette.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/common/so_codes.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/palettes.h"

namespace xl {
namespace {

constexpr uint32_t kFixedColors = 8;
constexpr uint32_t kMaxFileColors = 0xFFFF - kFixedColors;

// Replaces the table by a new one of `count` entries; false (no table) when
// it cannot be had.
bool NewTable(uint32_t count, XlProc* proc) {
  XlWorkState& w = proc->Work;
  std::free(w.PaletteTable);
  w.PaletteTable = static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t)));
  return w.PaletteTable != nullptr;
}

// A built-in palette into the table, with the early-version fix of 24/25.
void FillBuiltIn(const BuiltInPalette& palette, XlProc* proc) {
  XlWorkState& w = proc->Work;
  w.PaletteCount = kBuiltInPaletteSize;
  if (!NewTable(kBuiltInPaletteSize, proc)) return;
  for (int i = 0; i < kBuiltInPaletteSize; ++i) w.PaletteTable[i] = ColorWord(palette[i]);
  if (w.BiffVersion < kVersionBiff5) {
    w.PaletteTable[24] = kBlack;
    w.PaletteTable[25] = kWhite;
  }
}

const BuiltInPalette& BuiltInFor(uint32_t marker) {
  return marker == kPaletteMarkerChart ? ChartFilePalette : WorkbookDefaultPalette;
}

// Builds the table from the PALETTE record at PaletteMarker, sending the
// colours to the host when `announce`. The reader position is kept.
void LoadFilePalette(bool announce, XlProc* proc) {
  XlWorkState& w = proc->Work;
  BlockFile* file = w.FileHandle;
  const uint32_t back = MyTell(file, proc);
  MySeek(file, static_cast<int32_t>(proc->Data.PaletteMarker), kBlockSeekSet, proc);
  if (announce) SoOpenPalette(proc);
  RecCursor palette{};
  OpenRecord(&palette, proc);  // the id is PALETTE's: the globals pass noted this record
  uint16_t count = 0;
  if (GetRecU16(&palette, &count, proc) == kRecShort) {
    // A PALETTE too short for its count (the globals pass still notes it):
    // the count is the two bytes behind the record's data, as this has
    // always read it. Bounding it here would change the colours such a
    // file shows.
    count = GetInt(file, proc);
  }
  const uint32_t announced = std::min<uint32_t>(count, kMaxFileColors);
  // Colours the record holds whole; the others announced are black.
  const uint32_t held = std::min(announced, palette.left / 4);
  const bool have_table = NewTable(announced + kFixedColors, proc);
  w.PaletteCount = static_cast<uint16_t>(announced + kFixedColors);

  for (uint32_t i = 0; i < held; ++i) {
    // `held` colours fit in what is left, so these reads are never short.
    std::array<uint8_t, 4> rgb{};  // red, green, blue, unused
    for (uint8_t& byte : rgb) {
      if (GetRecU8(&palette, &byte, proc) == kRecShort) byte = 0;
    }
    const uint32_t red = rgb[0];
    const uint32_t green = rgb[1];
    const uint32_t blue = rgb[2];
    if (announce) SoPaletteColor(red, green, blue, proc);
    if (have_table) w.PaletteTable[kFixedColors + i] = red | green << 8 | blue << 16;
  }
  for (uint32_t i = held; have_table && i < announced; ++i) {
    w.PaletteTable[kFixedColors + i] = kBlack;
  }
  for (uint32_t j = 0; j < kFixedColors; ++j) {
    const Rgb c = ChartFilePalette[j];
    if (announce) SoPaletteColor(c.red, c.green, c.blue, proc);
    if (have_table) w.PaletteTable[j] = ColorWord(c);
  }
  if (announce) SoClosePalette(proc);
  MySeek(file, static_cast<int32_t>(back), kBlockSeekSet, proc);
}

// The table now follows PaletteMarker in this instance.
void NoteTableBuilt(XlProc* proc) {
  proc->Work.PaletteTableFrom = proc->Data.PaletteMarker;
  proc->Work.PaletteTableBuilt = 1;
}

bool FileHasPalette(const XlProc* proc) {
  const uint32_t marker = proc->Data.PaletteMarker;
  return marker != kPaletteMarkerChart && marker != kPaletteMarkerWorkbook;
}

}  // namespace

void DefaultPalette(uint16_t use_chart_palette, XlProc* proc) {
  const BuiltInPalette& installed =
      use_chart_palette != 0 ? ChartFilePalette : WorkbookDefaultPalette;
  FillBuiltIn(installed, proc);
  SoOpenPalette(proc);
  for (const Rgb& c : ChartFilePalette) SoPaletteColor(c.red, c.green, c.blue, proc);
  SoClosePalette(proc);
  const uint32_t marker = use_chart_palette != 0 ? kPaletteMarkerChart : kPaletteMarkerWorkbook;
  proc->Data.PaletteMarker = marker;
  proc->Data.LoadedPaletteMarker = marker;
  NoteTableBuilt(proc);
}

void PutSectionPalette(XlProc* proc) {
  if (proc->Work.PaletteCount == 0 || !FileHasPalette(proc)) {
    DefaultPalette(proc->Data.PaletteMarker == kPaletteMarkerChart ? 1 : 0, proc);
    return;
  }
  LoadFilePalette(true, proc);
  proc->Data.LoadedPaletteMarker = proc->Data.PaletteMarker;
  NoteTableBuilt(proc);
}

void RebuildPaletteTable(XlProc* proc) {
  if (FileHasPalette(proc)) {
    LoadFilePalette(false, proc);
  } else {
    FillBuiltIn(BuiltInFor(proc->Data.PaletteMarker), proc);
  }
  NoteTableBuilt(proc);
}

bool PaletteTableNeeded(const XlProc* proc) {
  const XlData& d = proc->Data;
  const XlWorkState& w = proc->Work;
  return d.LoadedPaletteMarker != d.PaletteMarker || w.PaletteTableBuilt == 0 ||
         w.PaletteTableFrom != d.PaletteMarker;
}

namespace {

// The section's table when it has one, else the built-in palette of the
// file's kind: its entry count and the colour word of entry `i` (below it).
bool HasPaletteTable(const XlProc* proc) {
  return proc->Work.PaletteTable != nullptr && proc->Work.PaletteCount != 0;
}

uint32_t PaletteEntries(const XlProc* proc) {
  return HasPaletteTable(proc) ? proc->Work.PaletteCount : kBuiltInPaletteSize;
}

uint32_t PaletteEntryWord(uint32_t i, const XlProc* proc) {
  if (HasPaletteTable(proc)) return proc->Work.PaletteTable[i];
  return ColorWord(BuiltInFor(proc->Data.PaletteMarker)[i]);
}

}  // namespace

uint32_t PaletteColorWord(uint32_t index, const XlProc* proc) {
  const uint32_t count = PaletteEntries(proc);
  uint32_t i = index;
  if (i >= count) {
    i %= count;
    if (i == 1) i = 0;
  }
  return PaletteEntryWord(i, proc);
}

uint32_t PaletteColorWordWrapped(uint32_t index, const XlProc* proc) {
  return PaletteEntryWord(index % PaletteEntries(proc), proc);
}

void PutTColorFromPal(uint32_t font, XlProc* proc) {
  const uint16_t index = proc->Work.FontTable[font & 0xFF].ColorIndex;
  if (index == kAutomaticColorIndex) {
    SoSetTextColor(kTextColorAutomatic, PaletteColorWord(0, proc), proc);
  } else {
    SoSetTextColor(kTextColorGiven, PaletteColorWord(index, proc), proc);
  }
}

}  // namespace xl
