// One file run through the filter's entry points step by step, with the
// recording host installed, for tests that look at the instance block between
// the steps: VwAllocProc, VwLocalUp, the recording routines and user words,
// then Open(), Section(), Read() and Close() as a host calls them.
//
// The file is a host::MemFile over `bytes` whose child handles (the 128-byte
// view, compound-file streams) count into `counts`, so a test can prove that
// every handle the filter opened was closed. Section() and Read() start a new
// trace part each; Calls() is the current part. Brief() gives a call as
// "SoSetAttribute(34,15840,12240,0)" (pointer arguments as 1 or 0, a handle
// handed out as one more word), and Trace() folds each run of SoPaletteColor
// into "SoPaletteColor x<n>" and the column list, SoOpenColumns to
// SoCloseColumns, into "<columns>".
//
// A run must not move: the MemFile views `bytes` and the user word is `rec`.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/common/so_routines.h"
#include "filter/frame/base/open_state.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/entry_points.h"
#include "host/file_open.h"
#include "host/mem_file.h"
#include "host/recording_host.h"
#include "tests/support/biff_writer.h"

namespace testing_support {

// The file-type identifier a host names a plain stream of each version by.
inline uint16_t FileIdOf(fixture::Biff version) {
  switch (version) {
    case fixture::Biff::k2:
      return 1405;
    case fixture::Biff::k3:
      return 1415;
    case fixture::Biff::k4:
      return 1419;
    case fixture::Biff::k5:
      return 1424;
    case fixture::Biff::k8:
      return 1438;
  }
  return 0;
}

inline const char* SoRoutineName(uint16_t id) {
  switch (id) {
#define SO_NAME_CASE(id, name, result, params, args) \
  case id:                                           \
    return #name;
    SO_ROUTINE_LIST(SO_NAME_CASE)
#undef SO_NAME_CASE
    default:
      return "?";
  }
}

inline std::string Brief(const host::RecordedCall& call) {
  std::string text = SoRoutineName(call.id);
  text += '(';
  for (uint8_t i = 0; i < call.word_count; ++i) {
    if (i != 0) text += ',';
    text += std::to_string(call.words[i]);
  }
  text += ')';
  return text;
}

inline std::vector<std::string> Trace(const std::vector<host::RecordedCall>& calls) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < calls.size();) {
    if (calls[i].id == kSoOpenColumns) {
      while (i < calls.size() && calls[i].id != kSoCloseColumns) ++i;
      if (i < calls.size()) ++i;
      out.push_back("<columns>");
      continue;
    }
    if (calls[i].id == kSoPaletteColor) {
      std::size_t n = 0;
      while (i < calls.size() && calls[i].id == kSoPaletteColor) ++i, ++n;
      out.push_back("SoPaletteColor x" + std::to_string(n));
      continue;
    }
    out.push_back(Brief(calls[i]));
    ++i;
  }
  return out;
}

// The colours of the SoPaletteColor calls, as 0xRRGGBB, in order.
inline std::vector<uint32_t> PaletteColors(const std::vector<host::RecordedCall>& calls) {
  std::vector<uint32_t> colors;
  for (const host::RecordedCall& call : calls) {
    if (call.id == kSoPaletteColor)
      colors.push_back(call.words[0] << 16 | call.words[1] << 8 | call.words[2]);
  }
  return colors;
}

struct FilterRun {
  host::Recorder rec;
  host::HandleCounts counts;
  std::vector<uint8_t> bytes;
  host::MemFile mem;
  XlProc* proc = nullptr;
  FilterInfo info{};
  bool opened = false;  // the open cleared the block, so MyCloseFile is safe

  explicit FilterRun(std::vector<uint8_t> data, const host::Script& script = {})
      : bytes(std::move(data)) {
    host::RecorderInit(&rec, script);
    host::MemFileInit(&mem, bytes, nullptr, &counts);
    proc = VwAllocProc();
    uint32_t out = 0;
    VwLocalUp(0, &out, proc);
    for (uint16_t id = 1; id <= kSoRoutineCount; ++id) {
      if (SoRoutine routine = host::RecorderRoutine(id)) VwSetSoRtn(id, routine, proc);
    }
    VwSetUser(host::RecorderUser1(&rec), host::RecorderUser2(&rec), proc);
  }
  ~FilterRun() {
    if (opened) xl::MyCloseFile(proc);
    VwFreeProc(proc);
  }
  FilterRun(const FilterRun&) = delete;
  FilterRun& operator=(const FilterRun&) = delete;

  // VwStreamOpen; `type_name` starts as "host" so a test sees whether it was written.
  int32_t Open(uint16_t id, uint32_t flags = 0, uint32_t charset = 0x00030100) {
    info = FilterInfo{flags, charset, {}};
    std::strcpy(info.type_name, "host");
    opened = true;
    return VwStreamOpen(&mem.file, id, 0, &info, proc);
  }
  int32_t Section() {
    host::RecorderBeginPart(&rec, "section");
    const int32_t result = VwStreamSection(&mem.file, proc);
    VwStreamTell(&mem.file, proc);
    return result;
  }
  int32_t Read() {
    host::RecorderBeginPart(&rec, "read");
    return VwStreamRead(&mem.file, proc);
  }
  void Close() {
    host::RecorderBeginPart(&rec, "close");
    VwStreamClose(&mem.file, proc);
  }
  const std::vector<host::RecordedCall>& Calls() const { return rec.parts.back().calls; }
  std::vector<std::string> CallTrace() const { return Trace(Calls()); }
  // Every handle the filter opened from the host file has been closed.
  bool HandlesBalanced() const { return counts.opened == counts.closed; }
};

}  // namespace testing_support
