#include "db/write_lock.h"

#include "db/open_project_db.h"

namespace qm::db {

Result<WriteLock> WriteLock::take(const std::string& path) {
  QM_TRY_ASSIGN(Connection conn, open_plain_connection(path));
  QM_TRY(conn.execute_batch("BEGIN IMMEDIATE;"));
  return WriteLock(std::move(conn));
}

WriteLock::~WriteLock() {
  // Nothing was written: the rollback only lets the lock go.
  if (conn_.handle() != nullptr) (void)conn_.execute_batch("ROLLBACK;");
}

}  // namespace qm::db
