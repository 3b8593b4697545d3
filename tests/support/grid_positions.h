// The grid a host sees in one section, rebuilt from the recorded calls of
// that section, for tests that compare what two runs delivered position by
// position.
//
// No routine carries a row or a column. The grid starts at row 0, every row
// starts at the first wanted column, and each position moves one column on:
//   SoBeginEmptyCell(n, ...)            n positions
//   SoEmitPaddingCell                   one position; right behind a row end
//                                       (the end of a section ends the open
//                                       row, then pads it) it continues the
//                                       row that ended
//   SoBeginTextCell, SoBeginValueCell   one position
//   SoSetAttribute(145, 3, height, 0)   ends the row
//
// A position's text is everything the filter sent for it, in order: what it
// announces right before the position (the row flags of an empty position,
// SoSetAttribute 146; the character set of a text cell, SoSetCharset), its
// begin call with its words, then every call up to the next position, the
// next announcement or the row end (the value with its type, modifier and
// bytes, a value code, a hyperlink tag, characters and controls). An
// announcement that some other call follows before any position is not the
// position's (the character set the header phase sets, which a checkpoint 9
// follows). Each position of an empty run carries the run's words without
// its count, so a host that asks for fewer columns and receives shorter runs
// sees the same positions.
//
// Checkpoints 4 and 11 (after and within a position) and their answers
// belong to no position, nor does SoQueryHost, which the filter asks at
// every read call, nor do the calls of drawing objects (IsDrawingObjectCall). Calls before a
// section's first position and between a row end and the next position (the section start, merged
// ranges) belong to no position either, nor do the document properties: a property tag
// (SoOpenTag 0xA0010004) and everything up to its close, whose values are value cells of their
// own. An empty run places at most kGridMaxRun positions: a count beyond any row is a fault the
// comparison then shows, not a reason to loop for ever.
//
// Large sheets have millions of positions, most of them alike, so each
// distinct text is kept once and a position names it by its index.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/common/so_codes.h"
#include "core/common/so_routines.h"
#include "host/recording_host.h"
#include "host/trace.h"

namespace testing_support {

struct GridPosition {
  uint32_t row = 0;
  uint32_t column = 0;
  uint32_t text = 0;  // index into SectionGrid::texts
};

struct SectionGrid {
  std::vector<std::string> texts;       // every distinct position text, once
  std::vector<GridPosition> positions;  // in the order sent: by row, then by column
  std::vector<uint32_t> row_heights;    // the height the end of row r carried, at index r
};

inline const std::string& GridText(const SectionGrid& grid, const GridPosition& position) {
  return grid.texts[position.text];
}

inline constexpr uint32_t kGridAttrRowEnd = 145;
inline constexpr uint32_t kGridAttrRowFlags = 146;
inline constexpr uint32_t kGridCheckpointCounted = 4;
inline constexpr uint32_t kGridCheckpointObjects = 11;
inline constexpr uint32_t kGridMaxRun = 0x10000;

// One call as text: "SoCellValue(4,0,1) bytes 000000000000f83f", the copied
// units as " units 41,42". `skip_first_word` writes the first word as "*"
// (the count of an empty run). Handles and answers are left out.
inline std::string GridCallText(const host::RecordedCall& call, bool skip_first_word = false) {
  std::string text(host::TraceRoutineName(call.id));
  text += '(';
  for (uint8_t i = 0; i < call.word_count; ++i) {
    if (i != 0) text += ',';
    text += i == 0 && skip_first_word ? std::string("*") : std::to_string(call.words[i]);
  }
  text += ')';
  if (!call.units.empty()) {
    text += " units ";
    for (std::size_t i = 0; i < call.units.size(); ++i) {
      if (i != 0) text += ',';
      text += std::to_string(call.units[i]);
    }
  }
  if (!call.value.empty()) {
    text += " bytes ";
    for (uint8_t byte : call.value) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", byte);
      text += hex;
    }
  }
  return text;
}

// The calls of a drawing object (its tag, description and placement): sent
// as the read passes its record, which is not tied to a position (a window
// may end a row before the read gets there), so they are no position's and
// are compared on their own.
inline bool IsDrawingObjectCall(const host::RecordedCall& call) {
  if (call.id == kSoOpenTag || call.id == kSoCloseTag) return call.words[0] == kDrawingObjectTag;
  return call.id == kSoEmbeddedGraphic || call.id == kSoEmbeddedPicture ||
         call.id == kSoPlaceObject;
}

// The grid of one section's calls; rows start at `first_column`.
inline SectionGrid GridBuild(const std::vector<host::RecordedCall>& calls, uint16_t first_column) {
  SectionGrid grid;
  std::unordered_map<std::string, uint32_t> ids;
  uint32_t row = 0;
  uint32_t column = first_column;
  std::string announced;  // announcements waiting for their position
  std::string current;    // the text of the last position while it takes the calls that follow
  std::optional<uint32_t>
      row_end_column;  // where the row just ended stood, until a position follows
  bool open = false;
  std::string empty_text;  // the text of the last empty run, for the next one alike
  std::array<uint32_t, 3> empty_words{};
  uint32_t last_id = UINT32_MAX;  // the text interned last: runs of alike positions skip the lookup
  auto intern = [&](const std::string& text) {
    if (last_id != UINT32_MAX && grid.texts[last_id] == text) return last_id;
    const auto [it, added] = ids.emplace(text, static_cast<uint32_t>(grid.texts.size()));
    if (added) grid.texts.push_back(text);
    last_id = it->second;
    return last_id;
  };
  auto close = [&] {
    if (open) grid.positions.back().text = intern(current);
    open = false;
  };
  // `count` positions of one text; the last takes the calls that follow.
  auto place = [&](const std::string& text, uint32_t count) {
    close();
    row_end_column.reset();
    current = announced + text;
    announced.clear();
    for (uint32_t i = 0; i < count; ++i) grid.positions.push_back(GridPosition{row, column++, 0});
    if (count == 0) return;
    const uint32_t id = intern(current);
    for (std::size_t i = grid.positions.size() - count; i < grid.positions.size(); ++i)
      grid.positions[i].text = id;
    open = true;
  };
  bool in_property = false;  // inside a document property's tag
  bool in_object = false;    // inside a drawing object's tag (a picture's attribute block)
  for (const host::RecordedCall& call : calls) {
    if (call.id == kSoOpenTag && call.words[0] == kDrawingObjectTag) in_object = true;
    if (call.id == kSoCloseTag && call.words[0] == kDrawingObjectTag) in_object = false;
    if (in_object || IsDrawingObjectCall(call)) continue;
    if (call.id == kSoOpenTag && call.words[0] == kPropertyTagClass) {
      close();
      announced.clear();
      in_property = true;
      continue;
    }
    if (in_property) {
      if (call.id == kSoCloseTag && call.words[0] == kPropertyTagClass) in_property = false;
      continue;
    }
    switch (call.id) {
      case kSoQueryHost:
        break;
      case kSoCheckpoint:
        if (call.words[0] != kGridCheckpointCounted && call.words[0] != kGridCheckpointObjects) {
          close();
          announced.clear();
        }
        break;
      case kSoBeginEmptyCell:
        // Most positions of a large sheet are empty cells of one style.
        if (empty_text.empty() || call.words[1] != empty_words[0] ||
            call.words[2] != empty_words[1] || call.words[3] != empty_words[2]) {
          empty_text = GridCallText(call, true);
          empty_words = {call.words[1], call.words[2], call.words[3]};
        }
        place(empty_text, std::min(call.words[0], kGridMaxRun));
        break;
      case kSoEmitPaddingCell:
        // The end of a section ends the open row first and then pads the
        // rest of it: padding right behind that row end continues the row.
        if (column == first_column && !open && row > 0 && row_end_column.has_value()) {
          --row;
          column = *row_end_column;
        }
        row_end_column.reset();
        place(GridCallText(call), 1);
        break;
      case kSoBeginTextCell:
      case kSoBeginValueCell:
        place(GridCallText(call), 1);
        break;
      case kSoSetCharset:
        close();
        announced += GridCallText(call) + "; ";
        break;
      case kSoSetAttribute:
        if (call.words[0] == kGridAttrRowEnd) {
          close();
          announced.clear();
          grid.row_heights.push_back(call.words[2]);
          row_end_column = column;
          ++row;
          column = first_column;
          break;
        }
        if (call.words[0] == kGridAttrRowFlags) {
          close();
          announced += GridCallText(call) + "; ";
          break;
        }
        [[fallthrough]];
      default:
        if (open) {
          current += "; " + GridCallText(call);
        } else {
          announced.clear();
        }
        break;
    }
  }
  close();
  return grid;
}

}  // namespace testing_support
