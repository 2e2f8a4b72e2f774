#pragma once
// A project file left as a crash inside a commit leaves it: a child process
// writes far more than its page cache holds, so SQLite has already put some
// of the new pages into the file itself, and then dies before the commit.
// The file is then only sound together with its journal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "db/open_project_db.h"

namespace qm::testing {

inline void leave_hot_journal(const std::string& file) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto conn = db::open_plain_connection(file);
    if (!conn.ok()) ::_exit(1);
    const auto status = conn.value().execute_batch(
        "PRAGMA cache_size = 1; BEGIN; CREATE TABLE uncommitted (x); "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
        "INSERT INTO uncommitted SELECT randomblob(1000) FROM n; "
        "UPDATE scene SET notes = 'uncommitted';");
    ::_exit(status.ok() ? 0 : 1);  // no commit, no rollback, no close
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(std::filesystem::exists(file + "-journal"));
}

}  // namespace qm::testing
