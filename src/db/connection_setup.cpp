#include "db/connection_setup.h"

namespace qm::db {

int set_up_for_received_file(sqlite3* db) {
  const int options[][2] = {
      {SQLITE_DBCONFIG_DEFENSIVE, 1},
      {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
      {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
      {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
  };
  for (const auto& [option, value] : options) {
    // A refused option ends the set-up at once; options already applied stay as set.
    if (const int rc = sqlite3_db_config(db, option, value, nullptr); rc != SQLITE_OK) return rc;
  }
  return sqlite3_exec(db, "PRAGMA cell_size_check = ON;", nullptr, nullptr, nullptr);
}

}  // namespace qm::db
