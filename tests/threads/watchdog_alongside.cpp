// The watchdog's thread beside the run it watches (host/watchdog.h): a run
// sets its budget's record limit (BudgetPrepare) after the budget is
// watched, as SweepRun does, so the watchdog may poll in between. Built in
// the tsan preset, a read of the limit there that nothing orders after the
// write is a ThreadSanitizer report. The waits only place a poll (one a
// second) on each side of the write; nothing is timed.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "host/watchdog.h"
#include "host/work_budget.h"

namespace {

TEST(WatchdogAlongside, PollsBeforeAndAfterTheBudgetIsPreparedDoNotRace) {
  host::Watchdog dog;
  host::WatchdogStart(&dog, "watchdog_alongside", host::kWatchdogSeconds);
  host::WorkBudget budget;
  host::WatchdogWatch(&dog, &budget);
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  const std::vector<uint8_t> bytes(64, 0);
  host::BudgetPrepare(bytes, &budget);
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  host::WatchdogWatch(&dog, nullptr);
  host::WatchdogStop(&dog);
  EXPECT_NE(budget.record_limit, 0u);
}

}  // namespace
