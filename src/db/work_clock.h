#pragma once

#include <sqlite3.h>

#include <chrono>
#include <string>

namespace qm::db {

// Commands run on the window's thread, so a statement that runs for ever (a
// received file can make one) would hold the window for good. Every
// connection carries a clock: a statement still running once the command's
// time is up is ended by SQLite with SQLITE_INTERRUPT, which reads as
// over_time_text().
//
// The time one command's statements may take together. The longest command
// on a season of 5,000 scenes takes tens of milliseconds.
std::chrono::milliseconds work_time_limit();
// Tests set a short limit, so that they need not wait seconds.
void set_work_time_limit(std::chrono::milliseconds limit);

// The Database error's text for a statement ended by the clock.
std::string over_time_text();

class WorkClock {
 public:
  // Installs the clock on the connection, its time starting now; the clock
  // must outlive the connection's statements.
  void install(sqlite3* db);
  // The time of a new command starts now.
  void start();

 private:
  static int over_time(void* clock);
  std::chrono::steady_clock::time_point deadline_{};
};

}  // namespace qm::db
