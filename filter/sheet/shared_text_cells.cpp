// LABELSST: a cell whose text is a string of the shared string table.
//
// A string's characters, its runs and its extension block may each cross
// any number of CONTINUE records (see filter/frame/base/shared_strings.h). The
// characters and the runs are therefore read through two walks of their own:
// the character walk crosses a boundary by reading the new segment's option
// byte (which may switch the width), the run walk crosses it without one.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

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
// A run: its first character (u16) and its font (u16).
constexpr uint32_t kRunSize = 4;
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
  // A run that lies whole in its segment is one load; one across a segment's
  // end (or an empty CONTINUE) is read a byte at a time.
  const XlWorkState& w = proc->Work;
  SstWalk& walk = runs->walk;
  if (runs->left > 0 && w.SstBufferBase != nullptr && walk.cursor <= walk.segment_end &&
      walk.segment_end - walk.cursor >= kRunSize && walk.segment_end <= w.SstBufferLength) {
    const uint32_t run = LoadLe32(w.SstBufferBase + walk.cursor);
    walk.cursor += kRunSize;
    --runs->left;
    runs->start = run & 0xFFFF;
    runs->font = static_cast<uint16_t>(run >> 16);
    return;
  }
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

// Whether the host is given the character as it is: no control to map or
// drop, no dropped space, no backslash that becomes a yen sign. Most
// characters are; they go out without SendSharedCharacter's choice.
constexpr bool SentAsItIs(uint32_t c, bool yen_for_backslash) {
  return c >= 0x20 && (c < kFirstDroppedSpace || c > kLastDroppedSpace) &&
         !(yen_for_backslash && c == kBackslash);
}

// SentAsItIs for the 8-bit characters, one table for each setting of the
// yen sign: the test of an 8-bit character is a single load.
constexpr std::array<bool, 256> SentAsItIsBelow256(bool yen_for_backslash) {
  std::array<bool, 256> sent{};
  for (uint32_t c = 0; c < sent.size(); ++c) sent[c] = SentAsItIs(c, yen_for_backslash);
  return sent;
}
constexpr std::array<bool, 256> kSentAsItIs = SentAsItIsBelow256(false);
constexpr std::array<bool, 256> kSentAsItIsWithYen = SentAsItIsBelow256(true);

// Sends the characters from `at` up to `end`, 16-bit ones (two bytes each,
// little-endian) when `Wide`. The character routine and its words are
// loaded once for the stretch.
template <bool Wide>
void SendBufferedUnits(const uint8_t* at, const uint8_t* end, bool yen_for_backslash,
                       XlProc* proc) {
  const std::array<bool, 256>& sent = yen_for_backslash ? kSentAsItIsWithYen : kSentAsItIs;
  const SoCharSink sink = SoHoldEmitChar(proc);
  for (; at != end; at += Wide ? 2 : 1) {
    const uint32_t c = Wide ? LoadLe16(at) : *at;
    // A 16-bit text mixes scripts, Latin-1 with others: the table would
    // cost a branch on the character's range that the processor cannot
    // foresee, while the comparisons of SentAsItIs are all but never true.
    if (Wide ? SentAsItIs(c, yen_for_backslash) : sent[c]) {
      SoEmitHeldChar(sink, c);
    } else {
      SendSharedCharacter(c, yen_for_backslash, proc);
    }
  }
}

// Sends `count` characters that lie in the buffer at `at`, 16-bit ones
// when `wide`.
void SendBufferedCharacters(const uint8_t* at, uint32_t count, bool wide, bool yen_for_backslash,
                            XlProc* proc) {
  if (wide) {
    SendBufferedUnits<true>(at, at + 2 * std::size_t{count}, yen_for_backslash, proc);
  } else {
    SendBufferedUnits<false>(at, at + count, yen_for_backslash, proc);
  }
}

// The bytes of the walk's segment from its cursor on, as far as the buffer
// holds them: empty when the walk is not inside a buffered segment.
std::span<const uint8_t> SegmentRest(const SstWalk& walk, const XlProc* proc) {
  const XlWorkState& w = proc->Work;
  if (w.SstBufferBase == nullptr || walk.cursor > walk.segment_end ||
      walk.segment_end > w.SstBufferLength) {
    return {};
  }
  return {w.SstBufferBase + walk.cursor, walk.segment_end - walk.cursor};
}

// A plain string (no runs, no extension block) whose characters all lie in
// the segment its header is in is sent straight from the buffer, without the
// walk's checks per character. An 8-bit string holding a '<' is left to the
// walk: the escape that '<' may start can reach past the string's
// characters. False, nothing sent, when the string is not such a one.
bool SendPlainSharedString(const SstWalk& walk, uint32_t count, uint8_t options,
                           bool yen_for_backslash, XlProc* proc) {
  const bool wide = (options & kOptWide) != 0;
  const uint64_t bytes = uint64_t{count} * (wide ? 2 : 1);
  const std::span<const uint8_t> rest = SegmentRest(walk, proc);
  if ((options & (kOptRich | kOptExtension)) != 0 || rest.empty() || bytes > rest.size()) {
    return false;
  }
  if (!wide && std::memchr(rest.data(), static_cast<int>(kLessThan), count) != nullptr) {
    return false;
  }
  SendBufferedCharacters(rest.data(), count, wide, yen_for_backslash, proc);
  return true;
}

// Sends, straight from the buffer, the next characters of the walk up to
// `wanted` of them, as many as lie whole in its segment; an 8-bit '<' and
// what follows it are left to the character walk, since it may start an
// escape. Returns how many were sent; the walk is moved past them. What it
// sends is what NextCharacter and SendSharedCharacter would send for them:
// inside one segment the width does not change and no check can fail.
uint32_t SendCharacterStretch(CharacterWalk* chars, uint32_t wanted, bool yen_for_backslash,
                              XlProc* proc) {
  const std::span<const uint8_t> rest = SegmentRest(chars->walk, proc);
  if (chars->spent || rest.empty()) return 0;
  const bool wide = (chars->options & kOptWide) != 0;
  const uint32_t width = wide ? 2 : 1;
  uint32_t n = std::min<uint32_t>(wanted, static_cast<uint32_t>(rest.size() / width));
  if (!wide) {
    const void* less = std::memchr(rest.data(), static_cast<int>(kLessThan), n);
    if (less != nullptr) n = static_cast<uint32_t>(static_cast<const uint8_t*>(less) - rest.data());
  }
  SendBufferedCharacters(rest.data(), n, wide, yen_for_backslash, proc);
  chars->walk.cursor += n * width;
  return n;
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
    // The characters up to the next run's start that lie in this segment go
    // out in one stretch; the walk below takes one character where a stretch
    // cannot (a segment's end, an 8-bit '<').
    const uint32_t sent =
        SendCharacterStretch(&chars, std::min(runs.start, count) - i, yen_for_backslash, proc);
    if (sent > 0) {
      i += sent;
      continue;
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
