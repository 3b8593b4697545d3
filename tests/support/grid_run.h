// Worksheet sections run the way a host runs them, for tests that compare
// the calls of the content reads with a short form written by hand.
//
// The short form. Every recorded call but the characters of text cells
// (SoEmitChar, which belong to the text handlers) becomes one token
// (Token); Text joins tokens with single spaces:
//   Q3-7                    the window query (SoQueryHost 1) answered with
//                           columns 3 to 7
//   V15, V15f3              a value cell of XF 15, number format 0 (or 3)
//   T15, t15                a text cell of XF 15 (begin call of kind 3, of
//                           kind 1)
//   E15, E-                 an empty cell with style 15, with no style
//   B20                     a blank cell of XF 20
//   i7, d3ff0000000000000   a value: a 32-bit integer, a double by its bits
//   bool1, err7             a boolean, an error code; "/100" behind a value:
//                           the stored number is 100 times the cell's value
//   TRUE, FALSE             a boolean formula result (SoValueCode)
//   R255, F128              a row end with its height, a row's flags
//   C4                      a checkpoint: 4 after every counted position,
//                           11 at a position of a sheet with drawing
//                           objects, 3 the end of a section, 2 of the file
//   P                       a padding cell
//   M2 m0-0:0-1 /M          the merged ranges: the group with its count, a
//                           range (rows first-last:columns first-last), the
//                           group's end
//   S14b00000, X13          the character set, a control (13 ends a text cell)
//   TAG77 ... /TAG          the hyperlinked-cell tag with its attribute block
//   ABORT1                  SoAbort(1)
// A call in any other form keeps its full text ("SoBeginValueCell(3,...)"),
// so that a mismatch shows it whole.
//
// The driver. RunSections opens the file and reads section after section:
// per section the section start, then reads until the section or the file
// ended (the read returned non-zero) or the filter aborted. Header steps
// (before HeaderRecordsDone) are not content reads and are not kept. It
// stops after a section that does not end with checkpoint 3 (the end of the
// file, an abort), a section whose reads never ended, or `max_sections`.
// With `round_trip_at_stops` the position is copied out (VwGetData,
// VwGetSectionData) and back in at every stop, as a host that saves it
// does. RunFile gives each section's calls as one text.
//
// The recording routines keep records passed by address only as a pointer
// flag; InstallKeepers replaces the padding cell and merged range routines
// with ones that also keep the record's bytes, which Token checks, and
// optionally the query routine with one that answers nothing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/common/host_records.h"
#include "core/common/so_routines.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/entry_points.h"
#include "host/recording_host.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/filter_run.h"

namespace grid_run {

using Tokens = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Short forms of the calls a worksheet read makes.

inline constexpr uint32_t kStyleTag = 0x02000000;
inline constexpr uint32_t kFormatTag = 0x01000000;
inline constexpr uint32_t kHyperlinkTag = 0x8003000C;

// "<xf>" for a tagged style and format 0; "<xf>f<format>" otherwise; empty
// when the words are not tagged identifiers.
inline std::string StyleText(uint32_t style, uint32_t format) {
  if ((style & 0xFF000000) != kStyleTag || (format & 0xFF000000) != kFormatTag) return {};
  std::string text = std::to_string(style & 0x00FFFFFF);
  if ((format & 0x00FFFFFF) != 0) text += "f" + std::to_string(format & 0x00FFFFFF);
  return text;
}

inline uint32_t Word(const std::vector<uint8_t>& bytes, std::size_t at) {
  uint32_t word = 0;
  if (bytes.size() >= at + 4) std::memcpy(&word, bytes.data() + at, 4);
  return word;
}

// The value of a SoCellValue: "i<int>", "d<16 hex digits of the double's
// bits>", "bool<n>", "err<code>"; "/100" when the modifier says the stored
// number is 100 times the cell's value.
inline std::string ValueText(const host::RecordedCall& c) {
  std::string text;
  const uint32_t type = c.words[0];
  if (type == 13) {
    text = "i" + std::to_string(static_cast<int32_t>(Word(c.value, 0)));
  } else if (type == 4 && c.value.size() == 8) {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | c.value[static_cast<std::size_t>(i)];
    char hex[20];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(bits));
    text = std::string("d") + hex;
  } else if (type == 14) {
    text = "bool" + std::to_string(Word(c.value, 0));
  } else if (type == 10) {
    text = "err" + std::to_string(Word(c.value, 0));
  } else {
    return testing_support::Brief(c);
  }
  if (c.words[1] == 329) return text + "/100";
  if (c.words[1] != 0) return text + "?modifier" + std::to_string(c.words[1]);
  return text;
}

// One call in short form, or its full text.
inline std::string Token(const host::RecordedCall& c) {
  const auto& w = c.words;
  switch (c.id) {
    case kSoQueryHost:
      if (w[0] == 1)
        return "Q" + std::to_string(c.handed_out & 0xFFFF) + "-" +
               std::to_string(c.handed_out >> 16);
      break;
    case kSoBeginValueCell:
      if (w[0] == 3 && !StyleText(w[1], w[2]).empty()) return "V" + StyleText(w[1], w[2]);
      break;
    case kSoBeginTextCell:
      if (w[0] == 3 && !StyleText(w[1], w[2]).empty()) return "T" + StyleText(w[1], w[2]);
      if (w[0] == 1 && w[2] == 0 && !StyleText(w[1], kFormatTag).empty())
        return "t" + StyleText(w[1], kFormatTag);
      break;
    case kSoBeginEmptyCell:
      if (w[0] == 1 && w[1] == 0 && w[2] == 0 && w[3] == 0) return "E-";
      if (w[0] == 1 && w[1] == 1 && w[3] == 0 && !StyleText(w[2], kFormatTag).empty())
        return "E" + StyleText(w[2], kFormatTag);
      if (w[0] == 1 && w[1] == 3 && !StyleText(w[2], w[3]).empty())
        return "B" + StyleText(w[2], w[3]);
      break;
    case kSoCellValue:
      return ValueText(c);
    case kSoValueCode:
      if (w[0] == 0x10107) return "TRUE";
      if (w[0] == 0x10108) return "FALSE";
      break;
    case kSoSetAttribute:
      if (w[0] == 145 && w[1] == 3 && w[3] == 0) return "R" + std::to_string(w[2]);
      if (w[0] == 146 && w[2] == 0 && w[3] == 0) return "F" + std::to_string(w[1]);
      break;
    case kSoCheckpoint:
      if (w[1] == 0) return "C" + std::to_string(w[0]);
      break;
    case kSoEmitPaddingCell:
      if (Word(c.value, 0) == 40 && Word(c.value, 4) == 9) return "P";
      break;
    case kSoOpenMergedCells:
      return "M" + std::to_string(w[0]);
    case kSoMergedRange:
      if (Word(c.value, 0) == 20)
        return "m" + std::to_string(Word(c.value, 4)) + "-" + std::to_string(Word(c.value, 8)) +
               ":" + std::to_string(Word(c.value, 12)) + "-" + std::to_string(Word(c.value, 16));
      break;
    case kSoCloseMergedCells:
      return "/M";
    case kSoSetCharset: {
      char hex[16];
      std::snprintf(hex, sizeof hex, "S%08x", w[0]);
      return hex;
    }
    case kSoEmitControl:
      return "X" + std::to_string(w[0]);
    case kSoOpenTag:
      if (w[0] == kHyperlinkTag) return "TAG" + std::to_string(w[1]);
      break;
    case kSoCloseTag:
      if (w[0] == kHyperlinkTag && w[1] == 0xFFFFFFFF) return "/TAG";
      break;
    case kSoAbort:
      return "ABORT" + std::to_string(w[0]);
    default:
      break;
  }
  return testing_support::Brief(c);
}

// Characters in quotes: printable ASCII as it stands, any other character
// (and '"', '<') as <hex>.
inline std::string QuotedUnits(const std::vector<uint32_t>& units) {
  std::string text = "\"";
  for (uint32_t unit : units) {
    if (unit >= 0x20 && unit < 0x7F && unit != '"' && unit != '<') {
      text += static_cast<char>(unit);
    } else {
      char hex[16];
      std::snprintf(hex, sizeof hex, "<%x>", unit);
      text += hex;
    }
  }
  return text + "\"";
}

// The characters of one SoEmitChar run (QuotedUnits).
inline std::string CharsToken(const host::RecordedCall& c) { return QuotedUnits(c.units); }

inline Tokens TokensOf(const std::vector<host::RecordedCall>& calls, bool with_chars = false) {
  Tokens out;
  for (const host::RecordedCall& c : calls) {
    if (c.id != kSoEmitChar) {
      out.push_back(Token(c));
    } else if (with_chars) {
      out.push_back(CharsToken(c));
    }
  }
  return out;
}

inline std::string Text(const Tokens& tokens) {
  std::string text;
  for (const std::string& t : tokens) text += (text.empty() ? "" : " ") + t;
  return text;
}

// `unit` `n` times, separated by spaces.
inline std::string Rep(const std::string& unit, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += (i == 0 ? "" : " ") + unit;
  return text;
}

// A short-form text without its window queries, which the filter makes at
// every read call: what a run stopped at checkpoints has in common with one
// that was not.
inline std::string WithoutQueries(const std::string& text) {
  Tokens kept;
  std::string token;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ' ') {
      if (!token.empty() && token[0] != 'Q') kept.push_back(token);
      token.clear();
    } else {
      token += text[i];
    }
  }
  return Text(kept);
}

// ---------------------------------------------------------------------------
// Routines that keep the bytes of the records passed by address.

inline host::Recorder* RecorderOf(SoUser user1) { return static_cast<host::Recorder*>(user1); }

inline void KeepBytes(SoUser user1, const void* record, std::size_t size) {
  host::Recorder* rec = RecorderOf(user1);
  if (rec->parts.empty() || rec->parts.back().calls.empty()) return;
  const auto* bytes = static_cast<const uint8_t*>(record);
  rec->parts.back().calls.back().value.assign(bytes, bytes + size);
}

inline void MergedRangeKept(const MergedRange* range, SoUser user1, SoUser user2) {
  host::RecordSoMergedRange(range, user1, user2);
  if (range != nullptr) KeepBytes(user1, range, sizeof(MergedRange));
}

inline void PaddingCellKept(PadCellRecord* record, SoUser user1, SoUser user2) {
  host::RecordSoEmitPaddingCell(record, user1, user2);
  if (record != nullptr) KeepBytes(user1, record, sizeof(PadCellRecord));
}

// A host that does not answer the window query.
inline void QueryNotAnswered(uint32_t, uint32_t*, SoUser, SoUser) {}

inline void InstallKeepers(testing_support::FilterRun& run, bool answer_query = true) {
  VwSetSoRtn(kSoMergedRange, reinterpret_cast<SoRoutine>(&MergedRangeKept), run.proc);
  VwSetSoRtn(kSoEmitPaddingCell, reinterpret_cast<SoRoutine>(&PaddingCellKept), run.proc);
  if (!answer_query)
    VwSetSoRtn(kSoQueryHost, reinterpret_cast<SoRoutine>(&QueryNotAnswered), run.proc);
}

// ---------------------------------------------------------------------------
// Running a file as a host does.

// One of the instance's two regions as a host saves it at a stop: its size
// asked with `size_info`, its bytes copied out with `copy_out`.
inline std::vector<uint8_t> SavedRegion(XlProc* proc, uint16_t size_info,
                                        void* (*copy_out)(void*, XlProc*)) {
  uint16_t size = 0;
  EXPECT_EQ(VwGetInfo(&size, size_info, proc), 1);
  std::vector<uint8_t> data(size);
  copy_out(data.data(), proc);
  return data;
}

inline std::vector<uint8_t> SavedData(XlProc* proc) {
  return SavedRegion(proc, kVwInfoDataSize, &VwGetData);
}

inline std::vector<uint8_t> SavedSectionData(XlProc* proc) {
  return SavedRegion(proc, kVwInfoSectionDataSize, &VwGetSectionData);
}

struct ContentRead {
  int32_t result = 0;
  Tokens tokens;
};

struct SectionRun {
  std::vector<ContentRead> reads;
};

struct Drive {
  uint16_t file_id = 1438;
  uint32_t open_flags = 0;
  bool answer_query = true;
  std::size_t max_sections = 8;
  bool round_trip_at_stops = false;  // copy the position out and back in at every stop
  bool with_chars = false;           // text characters as tokens (CharsToken)
};

// A chart's read returns the host's answer to its last checkpoint, 0 at
// the end of its section as well: the section ended when the read's last
// call is checkpoint 3 or 2.
inline bool EndsSection(const ContentRead& read) {
  return !read.tokens.empty() && (read.tokens.back() == "C3" || read.tokens.back() == "C2");
}

// The reads of the current section, up to the one that ended it or the
// filter's abort.
inline std::vector<ContentRead> ReadSection(testing_support::FilterRun& run,
                                            bool round_trip_at_stops = false,
                                            bool with_chars = false) {
  std::vector<ContentRead> reads;
  for (int i = 0; i < 4000; ++i) {
    const int32_t result = run.Read();
    if (run.proc->Data.HeaderRecordsDone == 0) {
      EXPECT_EQ(result, 0) << "a header step";
      continue;
    }
    reads.push_back(ContentRead{result, TokensOf(run.Calls(), with_chars)});
    if (run.rec.aborted || result != 0 || EndsSection(reads.back())) return reads;
    if (round_trip_at_stops) {
      std::vector<uint8_t> data = SavedData(run.proc);
      std::vector<uint8_t> section_data = SavedSectionData(run.proc);
      VwSetData(data.data(), run.proc);
      VwSetSectionData(section_data.data(), run.proc);
    }
  }
  ADD_FAILURE() << "the section never ended";
  return reads;
}

inline std::vector<SectionRun> RunSections(testing_support::FilterRun& run,
                                           const Drive& drive = {}) {
  std::vector<SectionRun> sections;
  InstallKeepers(run, drive.answer_query);
  const int32_t opened = run.Open(drive.file_id, drive.open_flags);
  EXPECT_EQ(opened, 0) << "the open";
  if (opened != 0) return sections;
  while (sections.size() < drive.max_sections) {
    EXPECT_EQ(run.Section(), 0) << "section " << sections.size();
    sections.push_back(SectionRun{ReadSection(run, drive.round_trip_at_stops, drive.with_chars)});
    const std::vector<ContentRead>& reads = sections.back().reads;
    const bool ended = run.rec.aborted ||
                       (!reads.empty() && (reads.back().result != 0 || EndsSection(reads.back())));
    if (!ended || run.rec.aborted || reads.back().tokens.empty() ||
        reads.back().tokens.back() != "C3")
      break;
  }
  return sections;
}

// All calls of a section's reads, in order.
inline std::string All(const std::vector<ContentRead>& reads) {
  Tokens all;
  for (const ContentRead& r : reads) all.insert(all.end(), r.tokens.begin(), r.tokens.end());
  return Text(all);
}

inline std::vector<std::string> SectionTexts(const std::vector<SectionRun>& sections) {
  std::vector<std::string> texts;
  for (const SectionRun& s : sections) texts.push_back(All(s.reads));
  return texts;
}

inline std::vector<std::string> RunFile(testing_support::FilterRun& run, const Drive& drive = {}) {
  return SectionTexts(RunSections(run, drive));
}

// ---------------------------------------------------------------------------
// The host's window and the workbooks.

inline host::Script Window(uint16_t first, uint16_t last,
                           std::vector<host::CheckpointRule> rules = {}) {
  host::Script script;
  script.first_column = first;
  script.last_column = last;
  script.checkpoints = std::move(rules);
  return script;
}

// A BIFF8 workbook stream of these sheets behind these globals.
inline fixture::Bytes Book(const std::vector<fixture::Records>& sheets,
                           const fixture::Records& globals = {}) {
  return fixture::Stream(fixture::Workbook8(sheets, globals));
}

// An RK cell holding an integer.
inline fixture::Record RkAt(uint16_t row, uint16_t col, int32_t value, uint16_t xf = 15) {
  return fixture::Rk(row, col, xf, fixture::RkInt(value));
}

}  // namespace grid_run
