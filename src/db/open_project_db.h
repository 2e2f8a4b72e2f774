#pragma once

#include <string>
#include <string_view>

#include "core/result.h"
#include "db/sqlite.h"

namespace qm::db {

// SQLite and the file system take C strings: a path holding a NUL would be
// cut short and name another file, so such a path is refused up front with
// "nul byte found in provided data at position: {}" (Database).
Status refuse_nul_in_path(std::string_view path);

// A connection with the project files' flags (read-write, create, URI names,
// no mutex), extended result codes and a 5000 ms busy timeout, nothing else:
// no pragma, no migration.
Result<Connection> open_plain_connection(const std::string& path);

// Opens (or creates) a project file and brings it to the current schema.
// Whatever it returns is ready for every command; on failure the connection
// is closed and the file keeps whatever the steps before the failure did.
Result<Connection> open_project_db(const std::string& path);

// The same for the empty file that create_project has just made for the new
// project: an empty file found at a path is no project, this one is.
Result<Connection> create_project_db(const std::string& path);

// The guard around the destructive rebuild of scene_character_costume.
Status run_migration_008_costume_pk(const Connection& conn);

}  // namespace qm::db
