#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "core/dispatch.h"
#include "db/db_state.h"
#include "db/sqlite.h"

namespace qm {

// Runs a command body on the open project's connection. The lock is held for
// the whole body and released when this returns, so before the reply is written.
template <class Body>
auto with_db(DbState& state, Body&& body) -> decltype(body(std::declval<db::Connection&>())) {
  QM_TRY_ASSIGN(DbState::Guard guard, lock_db(state));
  return std::forward<Body>(body)(guard.connection());
}

// A query that yields one number: column 0 of its first row as an integer;
// "Query returned no rows" when it yields none.
template <class... A>
Result<std::int64_t> query_integer(const db::Connection& conn, std::string_view sql, const A&... args) {
  return db::query_one(
      conn, sql, [](db::RowReader& row) { return row.integer(); }, args...);
}

}  // namespace qm
