// The watchdog thread: a poll of the call counter once a second.
#include "host/watchdog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace host {
namespace {

void PrintLoad(const char* tool, uint32_t seconds) {
  char load[64] = "unknown";
  if (std::FILE* f = std::fopen("/proc/loadavg", "r"); f != nullptr) {
    double a = 0, b = 0, c = 0;
    if (std::fscanf(f, "%lf %lf %lf", &a, &b, &c) == 3)
      std::snprintf(load, sizeof load, "%.2f %.2f %.2f", a, b, c);
    std::fclose(f);
  }
  std::fprintf(stderr, "%s: no host call for %u s (load average %s)\n", tool, seconds, load);
  std::fflush(stderr);
}

void Watch(Watchdog* dog) {
  const WorkBudget* last_budget = nullptr;
  uint64_t last_calls = 0;
  uint32_t still = 0;  // seconds the counter has not moved
  for (;;) {
    const WorkBudget* budget = nullptr;
    uint64_t calls = 0;
    bool in_output = false;
    {
      std::unique_lock<std::mutex> lock(dog->mutex);
      if (dog->wake.wait_for(lock, std::chrono::seconds(1), [dog] { return dog->done; })) return;
      budget = dog->watched;
      if (budget != nullptr) {
        calls = budget->calls.load(std::memory_order_relaxed);
        in_output = budget->in_output.load();
        // Judged by count, not by time: the second's wait only sets when.
        // The limit is read only once the count shows an instance: the run
        // sets it (BudgetPrepare) after the budget is watched and before it
        // names the instance under the budget's lock, which the count takes.
        const uint64_t records = BudgetRecordsSinceCall(*budget);
        if (records != 0 && budget->record_limit != 0 && records > budget->record_limit) {
          std::fprintf(stderr, "%s: %s\n", dog->tool,
                       BudgetRecordsMessage(*budget, records).c_str());
          std::fflush(stderr);
          std::_Exit(kWatchdogExit);
        }
      }
    }
    // Only the pointer's value is kept past the lock, never dereferenced.
    if (budget == nullptr || budget != last_budget || calls != last_calls || in_output) {
      last_budget = budget;
      last_calls = calls;
      still = 0;
      continue;
    }
    if (++still >= dog->seconds) {
      PrintLoad(dog->tool, dog->seconds);
      std::_Exit(kWatchdogExit);
    }
  }
}

}  // namespace

void WatchdogStart(Watchdog* dog, const char* tool, uint32_t seconds) {
  dog->tool = tool;
  dog->seconds = seconds;
  dog->thread = std::thread(&Watch, dog);
}

void WatchdogWatch(Watchdog* dog, const WorkBudget* budget) {
  std::lock_guard<std::mutex> lock(dog->mutex);
  dog->watched = budget;
}

void WatchdogStop(Watchdog* dog) {
  {
    std::lock_guard<std::mutex> lock(dog->mutex);
    dog->done = true;
  }
  dog->wake.notify_one();
  if (dog->thread.joinable()) dog->thread.join();
}

}  // namespace host
