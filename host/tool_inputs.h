// What the host tools (the viewer, the benchmark) open before a run: the
// filter library with its entry point, and the file with its type.
#pragma once

#include <cstdint>

#include "host/disk_file.h"
#include "host/protocol.h"

namespace host {

struct ToolInputs {
  void* library = nullptr;
  VwGetRtnsFn get_rtns = nullptr;
  DiskFile* disk = nullptr;
  uint16_t file_type = 0;  // as given, or identified from the file's content
};

// Loads `library` and finds VwGetRtns, opens `file` and, when `file_type`
// is 0, identifies its type. What fails is reported on stderr behind
// `program`; nothing stays open then. Returns 0, 2 when the library or the
// file could not be opened, or 1 when the file type is not recognised.
int ToolInputsOpen(const char* program, const char* library, const char* file, uint16_t file_type,
                   ToolInputs* inputs);
void ToolInputsClose(ToolInputs* inputs);

}  // namespace host
