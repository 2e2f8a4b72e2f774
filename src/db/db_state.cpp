#include "db/db_state.h"

namespace qm {

DbState::Guard::Guard(DbState& state)
    : state_(&state), lock_(state.mutex_), exceptions_at_start_(std::uncaught_exceptions()) {}

DbState::Guard::~Guard() {
  if (lock_.owns_lock() && std::uncaught_exceptions() > exceptions_at_start_) state_->poisoned_ = true;
}

Result<DbState::Guard> DbState::lock() {
  Guard guard(*this);
  if (poisoned_) return CommandError::message("Lock poisoned");
  // Whoever takes the lock runs one command on the connection: its time starts.
  if (connection_) connection_->start_clock();
  return guard;
}

Result<DbState::Guard> lock_db(DbState& state) {
  QM_TRY_ASSIGN(DbState::Guard guard, state.lock());
  if (!guard.slot()) return CommandError::message("No project open");
  return guard;
}

}  // namespace qm
