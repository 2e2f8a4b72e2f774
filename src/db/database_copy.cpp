#include "db/database_copy.h"

#include <memory>

namespace qm::db {

namespace {

constexpr int kRetryMs = 50;
constexpr int kRetries = 100;  // about the busy timeout of every connection

struct BackupFinisher {
  void operator()(sqlite3_backup* backup) const { sqlite3_backup_finish(backup); }
};

}  // namespace

Status copy_database(const Connection& source, const Connection& destination) {
  std::unique_ptr<sqlite3_backup, BackupFinisher> backup(
      sqlite3_backup_init(destination.handle(), "main", source.handle(), "main"));
  if (!backup) return sqlite_error(destination.handle(), sqlite3_extended_errcode(destination.handle()));
  int rc = SQLITE_OK;
  // A writer in another program holds the source for a moment: wait as a
  // statement would.
  for (int attempt = 0; attempt <= kRetries; ++attempt) {
    rc = sqlite3_backup_step(backup.get(), -1);
    if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
    sqlite3_sleep(kRetryMs);
  }
  rc = sqlite3_backup_finish(backup.release());
  if (rc != SQLITE_OK) return sqlite_error(destination.handle(), rc);
  return ok_status();
}

}  // namespace qm::db
