#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>

namespace qm::db {

// SQLite words every refusal to write a project file as "attempt to write a
// readonly database", whatever the cause. For the causes a user can act on
// (the file or its folder cannot be written; the file was moved, replaced or
// deleted while open) this gives plain words; none for any other failure.
std::optional<std::string> write_refusal_text(sqlite3* handle, int extended_code);

}  // namespace qm::db
