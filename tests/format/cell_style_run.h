// Running the header phase of a file and taking the cell styles apart.
//
// HeaderRun opens a file with the recording host, keeps the bytes of the
// CellStyleDef of every style tag and of every CellBorders record, and reads
// until the header phase is over. Each read gives the cell styles it sent
// (tag class 0xA008001C, ids tagged 0x02000000; the font styles share the
// class with ids tagged 0x04000000 and are left out).
//
// Describe() gives one style's attributes in a short form that the tests
// write by hand:
//   "prot 2 align 20005 wrap 0 orient 1 fill 13,50 20000FF/200FF00 |
//    T 0/10/2FF0000 L 8/30/2000080 B 8/60/0 R 2/60/2000000 | parent 2000005"
// prot, align, wrap, orient: the arguments of attribute 151, SoSetCellAlign
// (hex), attributes 150 and 149 ("-" when not sent); fill: the pattern kind
// and percentage, then the fore and back colours (hex) when sent ("-": no
// fill call); the four pens as style/width/colour (hex); the parent style
// id of the descriptor (hex, "-" for none).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/so_routines.h"
#include "filter/format/cell_style_def.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/entry_points.h"
#include "host/recording_host.h"
#include "tests/support/filter_run.h"
#include "tests/support/grid_run.h"

namespace cell_style_run {

inline constexpr uint32_t kStyleClass = 0xA008001C;
inline constexpr uint32_t kCellStyleKind = 0x02000000;

inline bool IsCellStyleTag(const host::RecordedCall& call) {
  return (call.id == kSoOpenTag || call.id == kSoCloseTag) && call.words[0] == kStyleClass &&
         (call.words[1] & 0xFF000000) == kCellStyleKind;
}

inline void OpenTagKept(uint32_t tag_class, uint32_t id, const void* descriptor, SoUser user1,
                        SoUser user2) {
  host::RecordSoOpenTag(tag_class, id, descriptor, user1, user2);
  if (descriptor != nullptr && tag_class == kStyleClass) {
    grid_run::KeepBytes(user1, descriptor, sizeof(xl::CellStyleDef));
  }
}

inline void BordersKept(const CellBorders* borders, SoUser user1, SoUser user2) {
  host::RecordSoSetCellBorders(borders, user1, user2);
  if (borders != nullptr) grid_run::KeepBytes(user1, borders, sizeof(CellBorders));
}

inline void InstallStyleKeepers(testing_support::FilterRun& run) {
  VwSetSoRtn(kSoOpenTag, reinterpret_cast<SoRoutine>(&OpenTagKept), run.proc);
  VwSetSoRtn(kSoSetCellBorders, reinterpret_cast<SoRoutine>(&BordersKept), run.proc);
}

// One cell style as the host received it.
struct Style {
  xl::CellStyleDef def{};
  uint32_t open_id = 0;
  uint32_t close_id = 0;                  // 0 while no close tag was seen
  std::vector<host::RecordedCall> calls;  // between the open and the close tag
  CellBorders borders{};
  bool has_borders = false;
};

// The cell styles among `calls`, in order.
inline std::vector<Style> StylesIn(const std::vector<host::RecordedCall>& calls) {
  std::vector<Style> styles;
  bool open = false;
  for (const host::RecordedCall& call : calls) {
    if (IsCellStyleTag(call) && call.id == kSoOpenTag) {
      styles.emplace_back();
      styles.back().open_id = call.words[1];
      if (call.value.size() == sizeof(xl::CellStyleDef)) {
        std::memcpy(&styles.back().def, call.value.data(), sizeof(xl::CellStyleDef));
      }
      open = true;
      continue;
    }
    if (!open) continue;
    if (IsCellStyleTag(call) && call.id == kSoCloseTag) {
      styles.back().close_id = call.words[1];
      open = false;
      continue;
    }
    if (call.id == kSoSetCellBorders && call.value.size() == sizeof(CellBorders)) {
      std::memcpy(&styles.back().borders, call.value.data(), sizeof(CellBorders));
      styles.back().has_borders = true;
    }
    styles.back().calls.push_back(call);
  }
  return styles;
}

inline std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(value));
  return text;
}

inline std::string PenText(const FramePen& pen) {
  return std::to_string(pen.style) + "/" + std::to_string(pen.width) + "/" + Hex(pen.color);
}

inline std::string Describe(const Style& s) {
  std::string prot = "-", align = "-", wrap = "-", orient = "-", fill = "-";
  for (const host::RecordedCall& c : s.calls) {
    if (c.id == kSoSetAttribute && c.words[0] == 151) prot = std::to_string(c.words[1]);
    if (c.id == kSoSetAttribute && c.words[0] == 150) wrap = std::to_string(c.words[1]);
    if (c.id == kSoSetAttribute && c.words[0] == 149) orient = std::to_string(c.words[1]);
    if (c.id == kSoSetCellAlign) align = Hex(c.words[0]);
    if (c.id == kSoSetFillPattern)
      fill = std::to_string(c.words[0]) + "," + std::to_string(c.words[1]);
    if (c.id == kSoSetFillForeColor) fill += " " + Hex(c.words[0]);
    if (c.id == kSoSetFillBackColor) fill += "/" + Hex(c.words[0]);
  }
  const CellBorders& b = s.borders;
  const std::string pens = s.has_borders ? "T " + PenText(b.top) + " L " + PenText(b.left) + " B " +
                                               PenText(b.bottom) + " R " + PenText(b.right)
                                         : "no borders";
  const std::string parent =
      s.def.parent_style_id == xl::kNoHandle ? "-" : Hex(s.def.parent_style_id);
  return "prot " + prot + " align " + align + " wrap " + wrap + " orient " + orient + " fill " +
         fill + " | " + pens + " | parent " + parent;
}

// The file's header phase, read by read.
struct HeaderRun {
  std::vector<std::vector<Style>> reads;  // the cell styles of each header read
  std::vector<int32_t> results;
  std::vector<uint16_t> xf_done;  // XfDone after each read

  std::vector<Style> All() const {
    std::vector<Style> all;
    for (const std::vector<Style>& r : reads) all.insert(all.end(), r.begin(), r.end());
    return all;
  }
};

// Opens the file as `file_id`, starts its first section and reads until the
// header phase is over (at most `max_reads` reads). With `drop_calls` the
// recorded calls of earlier reads are let go as the run goes on.
inline HeaderRun RunHeader(testing_support::FilterRun& run, uint16_t file_id, int max_reads = 100,
                           bool drop_calls = false) {
  HeaderRun out;
  InstallStyleKeepers(run);
  EXPECT_EQ(run.Open(file_id), 0) << "the open";
  EXPECT_EQ(run.Section(), 0) << "the section start";
  for (int i = 0; i < max_reads; ++i) {
    const bool in_header = run.proc->Data.HeaderRecordsDone == 0;
    if (!in_header) break;
    out.results.push_back(run.Read());
    out.xf_done.push_back(run.proc->Data.XfDone);
    out.reads.push_back(StylesIn(run.Calls()));
    if (drop_calls) run.rec.parts.erase(run.rec.parts.begin(), run.rec.parts.end() - 1);
    if (run.rec.aborted) break;
  }
  return out;
}

}  // namespace cell_style_run
