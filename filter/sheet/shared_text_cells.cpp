// LABELSST: a cell whose text is a string of the shared string table.
//
// A string's characters, its runs and its extension block may each cross
// any number of CONTINUE records (see filter/frame/base/shared_strings.h). The
// characters and the runs are therefore read through two walks of their own:
// the character walk crosses a boundary by reading the new segment's option
// byte (which may switch the width), the run walk crosses it without one.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/common/so_codes.h"
#include "filter/format/cell_attributes.h"
#include "filter/frame/base/le_load.h"
#include "filter/frame/base/shared_strings.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/sheet/cell_record.h"
#include "filter/sheet/text_cells.h"
#include "filter/sheet/text_run_font.h"
#include "filter/sheet/value_cells.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/code_pages.h"

namespace xl {
namespace {

constexpr uint8_t kOptWide = 0x01;
constexpr uint8_t kOptExtension = 0x04;
constexpr uint8_t kOptRich = 0x08;
// A count of 65535 sends no character.
constexpr uint16_t kNoCharacters = 0xFFFF;

constexpr uint32_t kTab = 9;
constexpr uint32_t kLineFeed = 10;
constexpr uint32_t kLessThan = 0x3C;
constexpr uint32_t kBackslash = 0x5C;
constexpr uint32_t kYen = 0xA5;
// Typographic spaces and direction marks the host is not given.
constexpr uint32_t kFirstDroppedSpace = 0x2001;
constexpr uint32_t kLastDroppedSpace = 0x200E;

struct CharacterWalk {
  SstWalk walk;
  uint8_t options;  // of the segment the walk is in: bit 0 gives the width
  bool spent;       // the string's characters ended early: nothing more is read
};

struct RunWalk {
  SstWalk walk;
  uint32_t left;   // runs not yet read
  uint32_t start;  // first character of the run read last; the count when none is left
  uint16_t font;
};

// The next character, crossing into the next CONTINUE record that holds one
// (and its width) where the segment holds no more. 0 once the characters ran
// out.
uint32_t NextCharacter(CharacterWalk* chars, bool* turned_wide, const XlProc* proc) {
  if (chars->spent) return 0;
  if (!SstHoldsCharacter(chars->walk, chars->options)) {
    const bool was_wide = (chars->options & kOptWide) != 0;
    if (!SstContinueCharacters(&chars->walk, &chars->options, proc)) {
      chars->spent = true;
      return 0;
    }
    if (!was_wide && (chars->options & kOptWide) != 0) *turned_wide = true;
  }
  const uint32_t c = (chars->options & kOptWide) != 0 ? XlSSTGetInt(&chars->walk.cursor, proc)
                                                      : XlSSTGetByte(&chars->walk.cursor, proc);
  if (SstCursorSpent(chars->walk.cursor)) {
    chars->spent = true;
    return 0;
  }
  return c;
}

// One byte of the runs, crossing a segment's end without an option byte; an
// empty CONTINUE is passed over, the runs go on in the record behind it.
bool NextRunByte(SstWalk* walk, uint8_t* byte, const XlProc* proc) {
  while (walk->cursor == walk->segment_end) {
    if (!SstNextSegment(walk, proc)) return false;
  }
  *byte = XlSSTGetByte(&walk->cursor, proc);
  return !SstCursorSpent(walk->cursor);
}

// Reads the next run; with none left (or none readable) its start is the
// count, so it is never reached.
void NextRun(RunWalk* runs, uint32_t count, const XlProc* proc) {
  uint8_t b[4] = {};
  bool whole = runs->left > 0;
  for (uint8_t& byte : b) whole = whole && NextRunByte(&runs->walk, &byte, proc);
  if (!whole) {
    runs->left = 0;
    runs->start = count;
    return;
  }
  --runs->left;
  runs->start = static_cast<uint32_t>(b[0] | b[1] << 8);
  runs->font = static_cast<uint16_t>(b[2] | b[3] << 8);
}

void SendSharedCharacter(uint32_t c, bool yen_for_backslash, XlProc* proc) {
  if (c == kTab) {
    SoEmitControl(kControlTab, proc);
  } else if (c == kLineFeed) {
    SoEmitControl(kControlLineBreak, proc);
  } else if (c < 0x20 || (c >= kFirstDroppedSpace && c <= kLastDroppedSpace)) {
    // carriage returns, other controls and the dropped spaces: nothing
  } else if (c == kBackslash && yen_for_backslash) {
    SoEmitChar(kYen, proc);
  } else {
    SoEmitChar(c, proc);
  }
}

// A plain string (no runs, no extension block) whose characters all lie in
// the segment its header is in is sent straight from the buffer, without the
// walk's checks per character. An 8-bit string holding a '<' is left to the
// walk: the escape that '<' may start can reach past the string's
// characters. False, nothing sent, when the string is not such a one.
bool SendPlainSharedString(const SstWalk& walk, uint32_t count, uint8_t options,
                           bool yen_for_backslash, XlProc* proc) {
  const XlWorkState& w = proc->Work;
  const uint64_t bytes = uint64_t{count} * ((options & kOptWide) != 0 ? 2 : 1);
  if ((options & (kOptRich | kOptExtension)) != 0 || w.SstBufferBase == nullptr ||
      walk.cursor > walk.segment_end || bytes > walk.segment_end - walk.cursor ||
      walk.segment_end > w.SstBufferLength) {
    return false;
  }
  const uint8_t* at = w.SstBufferBase + walk.cursor;
  if ((options & kOptWide) != 0) {
    for (uint32_t i = 0; i < count; ++i)
      SendSharedCharacter(LoadLe16(at + 2 * i), yen_for_backslash, proc);
    return true;
  }
  if (std::memchr(at, static_cast<int>(kLessThan), count) != nullptr) return false;
  // Most strings hold no control and no backslash to map: their characters
  // go out as they are, without the choice per character.
  const auto as_it_is = [yen_for_backslash](uint8_t c) {
    return c >= 0x20 && !(yen_for_backslash && c == kBackslash);
  };
  if (std::all_of(at, at + count, as_it_is)) {
    for (uint32_t i = 0; i < count; ++i) SoEmitChar(at[i], proc);
    return true;
  }
  for (uint32_t i = 0; i < count; ++i) SendSharedCharacter(at[i], yen_for_backslash, proc);
  return true;
}

void SendSharedString(const SstWalk& start, XlProc* proc) {
  CharacterWalk chars{start, 0, false};
  const uint32_t count = XlSSTGetInt(&chars.walk.cursor, proc);
  chars.options = XlSSTGetByte(&chars.walk.cursor, proc);
  const bool rich = (chars.options & kOptRich) != 0;
  const uint32_t run_count = rich ? XlSSTGetInt(&chars.walk.cursor, proc) : 0;
  if ((chars.options & kOptExtension) != 0) XlSSTGetLong(&chars.walk.cursor, proc);
  // The index holds only strings whose header lies whole in its segment.
  if (SstCursorSpent(chars.walk.cursor)) return;

  RunWalk runs{chars.walk, run_count, count, 0};
  if (run_count > 0) {
    if (SstSkipChars(&runs.walk, count, chars.options, proc)) {
      NextRun(&runs, count, proc);
    } else {
      runs.left = 0;
    }
  }

  const bool wide_at_start = (chars.options & kOptWide) != 0;
  if (wide_at_start) SoSetCharset(kCharsetUnicode, proc);
  const bool yen_for_backslash =
      proc->Work.BiffVersion == kVersionBiff8 && proc->Work.WorkbookCharset == kCharsetShiftJis;
  if (count == kNoCharacters) return;
  if (SendPlainSharedString(chars.walk, count, chars.options, yen_for_backslash, proc)) return;

  for (uint32_t i = 0; i < count && !chars.spent;) {
    // Every run whose first character has been reached is selected before the
    // character (an escaped character below can step over a run's start).
    while (runs.start <= i && runs.start < count) {
      SelectTextRunFont(runs.font, (chars.options & kOptWide) != 0, proc);
      NextRun(&runs, count, proc);
    }
    bool turned_wide = false;
    uint32_t c = NextCharacter(&chars, &turned_wide, proc);
    if (chars.spent) break;
    // An 8-bit '<' followed by a 0 byte escapes the character five places on.
    if (c == kLessThan && (chars.options & kOptWide) == 0 && i + 4 < count) {
      const CharacterWalk before = chars;
      bool escape_turned_wide = false;
      if (NextCharacter(&chars, &escape_turned_wide, proc) == 0 && !chars.spent) {
        for (int skip = 0; skip < 3; ++skip) NextCharacter(&chars, &escape_turned_wide, proc);
        c = NextCharacter(&chars, &escape_turned_wide, proc);
        if (chars.spent) break;
        turned_wide = turned_wide || escape_turned_wide;
        i += 5;
      } else {
        chars = before;
      }
    }
    // 16-bit characters that follow 8-bit ones in a new CONTINUE record are
    // named as such: the set in force may be an 8-bit font's.
    if (turned_wide) SoSetCharset(kCharsetUnicode, proc);
    SendSharedCharacter(c, yen_for_backslash, proc);
    ++i;
  }
}

}  // namespace

uint16_t DoSSTString(XlProc* proc) {
  XlData& d = proc->Data;
  // A record cut short: a missing XF index reads as 0 and a missing string
  // index as 0 (the first string); the cell is still sent.
  uint16_t xf = 0;
  uint32_t index = 0;
  if (PendingHolds(2 + 4, proc)) {
    // The common record, whole in the buffer: both from its view.
    const uint8_t* at = PendingRecordView(proc).data();
    xf = LoadLe16(at);
    index = LoadLe32(at + 2);
    TakePendingBytes(2 + 4, proc);
  } else {
    if (GetCellU16(&xf, proc) == kRecShort) xf = 0;
    if (GetCellU32(&index, proc) == kRecShort) index = 0;
  }
  d.CellXfIndex = xf;
  SkipCellRest(proc);
  SstWalk start{};
  if (!SstStringStart(index, &start, proc)) {
    SoBeginEmptyCell(1, kCellStyleGiven, d.CellXfIndex | kStyleTag, 0, proc);
    return 1;
  }
  SoBeginTextCell(kCellStyleGiven, d.CellXfIndex | kStyleTag, 0, proc);
  const bool tagged = OpenCellLinkTag(proc);
  d.TextXfKey = d.CellXfIndex;
  SendSharedString(start, proc);
  SoEmitControl(kControlEndOfText, proc);
  if (tagged) CloseCellLinkTag(proc);
  return 1;
}

}  // namespace xl
