// The wall-clock backstop for a filter loop that makes no host call at all,
// which the work budget (host/work_budget.h) cannot see: a thread that
// watches the budget's call counter and, when it has not moved for
// `seconds` outside the host's own output (WorkBudget::in_output), prints "TOOL: no host call for N
// s (load average A B C)" (from /proc/loadavg) on stderr and ends the process with kWatchdogExit.
// The budget still judges every loop that calls the host; this only catches the silent ones, so its
// time is generous. A silent loop that opens records is judged sooner and by count: at each poll,
// records the filter opened since the last host call past the budget's record_limit (tools that
// link the filter in-process and set WorkBudget::record_count) print "TOOL: hang: N records read
// without a host call, ..." and end the process with kWatchdogExit too.
//
// The tools that run files (xlview, mutation_sweep) start one; the fuzz
// target has libFuzzer's own -timeout instead.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "host/work_budget.h"

namespace host {

// The exit status of a process the watchdog ended.
inline constexpr int kWatchdogExit = 4;

// No host call for this long ends the process. The slowest whole case
// measured on an idle machine under ASan and UBSan is the viewer with
// --stop-every 1 over SharedFormulaTest.xls (4.26 million positions, about
// 60 million host calls): 37 s for the whole run, and about 7.5 s for its
// intact case in the sweep. Ten minutes with no host call at all is more
// than ten times the whole of either.
inline constexpr uint32_t kWatchdogSeconds = 600;

struct Watchdog {
  const char* tool = "";
  uint32_t seconds = kWatchdogSeconds;
  std::mutex mutex;  // guards `watched` and `done`; the thread reads the budget only under it
  const WorkBudget* watched = nullptr;
  std::condition_variable wake;  // WatchdogStop wakes the thread at once
  bool done = false;
  std::thread thread;
};

// Starts watching; `dog` must stay at its address until WatchdogStop.
void WatchdogStart(Watchdog* dog, const char* tool, uint32_t seconds);

// Watches `budget` from now on (null: nothing runs, nothing is judged).
// Synchronous: once it returns, the budget watched before is never read
// again, so it may be destroyed.
void WatchdogWatch(Watchdog* dog, const WorkBudget* budget);

// Ends the thread.
void WatchdogStop(Watchdog* dog);

}  // namespace host
