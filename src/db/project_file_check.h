#pragma once

#include <string>

#include "core/result.h"
#include "db/sqlite.h"

namespace qm::db {

// Whether something already exists at the path (a file the open will find
// rather than create).
bool path_names_existing_file(const std::string& path);

// What a file from anyone must pass before a project open writes anything
// to it: a quick check of its pages (a damaged file is refused, saying so),
// a schema that holds nothing this program never makes (schema_objects.h),
// and at least one of a project's tables: a database that holds none (an
// empty file included) belongs to someone else, and migrating it would write
// the project's schema into another program's file, unless `created_here`:
// the connection made the file itself, so it is a new project. Every refusal
// is a Message that says the file was left unchanged. Only reads.
Status check_received_file(const Connection& conn, bool created_here);

// The same checks on an existing file by its path, before it is moved or
// opened as a project; a path where nothing exists passes.
Status check_received_file(const std::string& path);

}  // namespace qm::db
