#pragma once

#include "core/result.h"
#include "db/sqlite.h"

namespace qm::db {

// Refuses (Message, naming it) the first object of the file's schema that no
// version of this program makes: a view or a trigger anywhere (a view where
// a project table belongs too), a virtual table, any other table, or an
// index that is not one of the migrations' (SQLite's own indexes of their
// keys included). A file from anyone could otherwise change its own data
// while the program writes, or hold the window with a query that never ends.
// Only reads.
Status refuse_foreign_objects(const Connection& conn);

}  // namespace qm::db
