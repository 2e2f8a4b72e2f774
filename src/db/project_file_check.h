#pragma once

#include <string>

#include "core/result.h"
#include "db/sqlite.h"

namespace qm::db {

// Whether something already exists at the path (a file the open will find
// rather than create).
bool path_names_existing_file(const std::string& path);

// A database that holds none of a project's own tables (an empty file
// included) belongs to someone else: migrating it would write the project's
// schema into another program's file. Refused before anything is written,
// unless `created_here`: the connection made the file itself, so it is a new
// project. Only reads.
Status refuse_non_project_database(const Connection& conn, bool created_here);

// The same check on an existing file by its path, before it is moved or
// opened as a project; a path where nothing exists passes.
Status refuse_non_project_file(const std::string& path);

}  // namespace qm::db
