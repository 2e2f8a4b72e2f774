#pragma once

#include <sqlite3.h>

namespace qm::db {

// Sets a new connection up for a file from anyone, as SQLite advises for
// files from outside: defensive mode (no writable schema, no raw page
// writes), functions in the schema limited to innocuous ones, the file's own
// triggers and views switched off (this program's schema has neither; the
// open refuses a file that holds one), and every cell's size checked as it
// is read. Touches nothing in the file. Returns SQLite's result code.
int set_up_for_received_file(sqlite3* db);

}  // namespace qm::db
