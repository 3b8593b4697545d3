// An instance block set up as a host sets it up, reading from bytes in
// memory, for tests that call the filter's procedures directly.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "filter/frame/base/reader.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/entry_points.h"
#include "host/mem_file.h"

namespace testing_support {

struct TestInstance {
  XlProc* proc;
  std::vector<uint8_t> bytes;
  host::MemFile file;

  explicit TestInstance(std::vector<uint8_t> data) : proc(VwAllocProc()), bytes(std::move(data)) {
    std::memset(proc, 0, xl::kXlClearedSize);
    uint32_t out = 0;
    VwLocalUp(0, &out, proc);
    host::MemFileInit(&file, bytes);
    proc->Work.FileHandle = &file.file;
    xl::myioinit(proc);
  }
  ~TestInstance() {
    std::free(proc->Work.PaletteTable);
    VwFreeProc(proc);
  }
  TestInstance(const TestInstance&) = delete;
  TestInstance& operator=(const TestInstance&) = delete;
};

}  // namespace testing_support
