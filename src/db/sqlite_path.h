#pragma once

#include <string>

namespace qm::db {

// The name under which SQLite opens the file at `path`. With URI names on,
// SQLite reads "file:..." as a URI, ":memory:" as a database in memory and ""
// as a temporary one; a relative path is handed over behind "./", so that
// every path from the page names that file on disk.
std::string sqlite_file_name(const std::string& path);

}  // namespace qm::db
