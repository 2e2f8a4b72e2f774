#pragma once

#include <string>

#include "core/result.h"

namespace qm::db {

// The name under which SQLite opens the file at `path`. With URI names on,
// SQLite reads "file:..." as a URI, ":memory:" as a database in memory and ""
// as a temporary one; a relative path is handed over behind "./", so that
// every path from the page names that file on disk.
std::string sqlite_file_name(const std::string& path);

// Refuses (Message) a path that no project file can have: SQLite opens no
// file whose journal's full path would pass its longest path, and the
// journal's name ("<name>-journal") must fit the file system's longest name.
Status refuse_overlong_path(const std::string& path);

}  // namespace qm::db
