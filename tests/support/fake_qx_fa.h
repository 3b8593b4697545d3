// A scriptable filter-access library for tests: it can offer a support
// filter whose runs answer as the script says, and records every call.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/common/qx_fa.h"

namespace fake {

struct QxFaScript {
  // What to do.
  bool open_succeeds = false;
  std::vector<int32_t> run_answers;       // answers of successive runs; then 1 (done)
  std::function<void(XlProc*)> on_start;  // lets a test play the support filter
  std::function<void(XlProc*)> on_run;
  XlProc* switch_to = nullptr;  // what FASwitchFilterContext returns; null: the instance last seen

  // What happened.
  int opens = 0, starts = 0, runs = 0, closes = 0, switches = 0, releases = 0;
  BlockFile* opened_file = nullptr;
  uint16_t opened_file_id = 0;
  XlProc* last_instance = nullptr;
};

// Makes `script` the one the fake library follows (null: none; opens fail).
void UseQxFaScript(QxFaScript* script);

}  // namespace fake
