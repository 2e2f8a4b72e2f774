#pragma once

#include <exception>
#include <mutex>
#include <optional>

#include "core/result.h"
#include "db/sqlite.h"

namespace qm {

// The open project's connection behind one mutex. The poisoned flag is set
// when a command body ends by an exception while holding the lock, and then
// stays set: the data may be half-changed, so nothing may touch it again.
class DbState {
 public:
  class Guard;

  // Takes the lock without requiring an open project (the project-file
  // commands); fails only when poisoned.
  Result<Guard> lock();

 private:
  std::mutex mutex_;
  bool poisoned_ = false;
  std::optional<db::Connection> connection_;
};

class DbState::Guard {
 public:
  Guard(Guard&&) = default;
  Guard& operator=(Guard&&) = delete;
  ~Guard();

  std::optional<db::Connection>& slot() { return state_->connection_; }
  // Only valid when a project is open (as lock_db guarantees).
  db::Connection& connection() { return *state_->connection_; }

 private:
  friend class DbState;
  explicit Guard(DbState& state);
  DbState* state_;
  std::unique_lock<std::mutex> lock_;
  int exceptions_at_start_;
};

// The lock with an open project inside, for every database command.
Result<DbState::Guard> lock_db(DbState& state);

}  // namespace qm
