#pragma once

#include "core/result.h"
#include "db/sqlite.h"

namespace qm::db {

// Copies the whole database behind `source` into `destination` through
// SQLite's online backup, so that the copy holds the source's last commit
// exactly: a commit that a crash cut short is rolled back in the source
// first, never copied. The destination is replaced whole in one commit.
Status copy_database(const Connection& source, const Connection& destination);

}  // namespace qm::db
