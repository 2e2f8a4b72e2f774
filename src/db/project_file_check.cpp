#include "db/project_file_check.h"

#include <sys/stat.h>

#include "db/open_project_db.h"

namespace qm::db {

namespace {

// Every table that some version of the program put into a project file; a
// file of any version holds at least one of them.
constexpr std::string_view kProjectTablesQuery =
    "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('project_meta', 'story_day', 'scene', "
    "'character', 'scene_character', 'location', 'location_detail', 'project_settings', 'costume', "
    "'scene_character_costume')";

Result<std::int64_t> count(const Connection& conn, std::string_view sql) {
  return query_one(conn, sql, [](RowReader& r) { return r.integer(); });
}

}  // namespace

bool path_names_existing_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

Status refuse_non_project_database(const Connection& conn, bool created_here) {
  QM_TRY_ASSIGN(std::int64_t project_tables, count(conn, kProjectTablesQuery));
  if (project_tables > 0) return ok_status();
  QM_TRY_ASSIGN(std::int64_t entries, count(conn, "SELECT COUNT(*) FROM sqlite_master"));
  // A file made by this open is empty; one that another program filled in
  // the meantime is not.
  if (created_here && entries == 0) return ok_status();
  return CommandError::message(
      "This file is not a Quillamore project: it holds none of a project's tables, and it was left unchanged.");
}

Status refuse_non_project_file(const std::string& path) {
  if (!path_names_existing_file(path)) return ok_status();
  QM_TRY_ASSIGN(Connection conn, open_plain_connection(path));
  return refuse_non_project_database(conn, false);
}

}  // namespace qm::db
