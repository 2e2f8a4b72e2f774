/*
 * Ends SQLite work that passes a deadline. Starting the clock sets the deadline from the
 * process-wide limit, and SQLite's progress handler compares it with the steady clock while
 * statements run. A changed limit therefore counts only from the next start.
 */
#include "db/work_clock.h"

#include <atomic>

namespace qm::db {

namespace {

constexpr std::chrono::milliseconds kDefaultLimit{5000};

// Instructions between two looks at the clock: a look costs a few
// nanoseconds, a thousand instructions some microseconds.
constexpr int kInstructionsPerLook = 1000;

std::atomic<std::chrono::milliseconds::rep> g_limit_ms{kDefaultLimit.count()};

std::string duration_text(std::chrono::milliseconds limit) {
  const auto ms = limit.count();
  // 5000 gives "5 seconds", 1000 gives "1 second" and 1500 gives "1500 ms".
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
  return std::to_string(ms) + " ms";
}

}  // namespace

std::chrono::milliseconds work_time_limit() {
  return std::chrono::milliseconds(g_limit_ms.load(std::memory_order_relaxed));
}

void set_work_time_limit(std::chrono::milliseconds limit) {
  g_limit_ms.store(limit.count(), std::memory_order_relaxed);
}

std::string over_time_text() {
  return "the command was stopped after " + duration_text(work_time_limit()) +
         ": reading or changing this project file takes too long (it may be very large, damaged or made to run "
         "without end)";
}

void WorkClock::install(sqlite3* db) {
  start();
  // SQLite keeps this raw pointer, so the clock must not change its address; Connection holds it
  // on the heap, which lets the connection itself be moved.
  sqlite3_progress_handler(db, kInstructionsPerLook, &WorkClock::over_time, this);
}

void WorkClock::start() {
  deadline_ = std::chrono::steady_clock::now() + work_time_limit();
}

int WorkClock::over_time(void* clock) {
  // A nonzero result makes SQLite interrupt the running statement.
  return std::chrono::steady_clock::now() >= static_cast<WorkClock*>(clock)->deadline_ ? 1 : 0;
}

}  // namespace qm::db
