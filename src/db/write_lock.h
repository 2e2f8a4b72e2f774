#pragma once

#include <string>

#include "core/result.h"
#include "db/sqlite.h"

namespace qm::db {

// The write lock of an existing database file, taken through SQLite. Taking
// it rolls back a commit that a crash cut short (SQLite plays the hot
// journal back into the file) and waits, up to the busy timeout, for a writer
// in another program to finish. While it is held nobody can begin a write,
// so a journal still lying beside the file belongs to no commit.
class WriteLock {
 public:
  static Result<WriteLock> take(const std::string& path);
  WriteLock(WriteLock&&) = default;
  WriteLock& operator=(WriteLock&&) = delete;
  ~WriteLock();

 private:
  explicit WriteLock(Connection conn) : conn_(std::move(conn)) {}
  Connection conn_;
};

}  // namespace qm::db
