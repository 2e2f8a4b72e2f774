#include "db/project_file_check.h"

#include <sys/stat.h>

#include <variant>

#include "db/open_project_db.h"
#include "db/schema_objects.h"

namespace qm::db {

namespace {

// Every table that some version of the program put into a project file; a
// file of any version holds at least one of them.
constexpr std::string_view kProjectTablesQuery =
    "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('project_meta', 'story_day', 'scene', "
    "'character', 'scene_character', 'location', 'location_detail', 'project_settings', 'costume', "
    "'scene_character_costume')";

constexpr std::size_t kLongestFinding = 200;

Result<std::int64_t> count(const Connection& conn, std::string_view sql) {
  return query_one(conn, sql, [](RowReader& r) { return r.integer(); });
}

CommandError damaged(std::string finding) {
  for (char& c : finding) {
    if (c == '\n') c = ' ';
  }
  if (finding.size() > kLongestFinding) finding = finding.substr(0, kLongestFinding) + "...";
  return CommandError::message("This project file is damaged, so it was not opened; the file was left unchanged. " +
                               std::string("SQLite's check found: ") + finding);
}

// SQLite's quick check reads every page and tells the first fault it finds;
// without it a damaged file would open and fail one view at a time. The
// tables' CHECK constraints are left out of it: a value they would refuse is
// no damage (every reader takes it), and testing them row by row costs two
// thirds of the check's time on a season.
Status refuse_damaged_file(const Connection& conn) {
  QM_TRY(conn.execute_batch("PRAGMA ignore_check_constraints = ON;"));
  auto first = query_one(conn, "PRAGMA quick_check(1)", [](RowReader& r) { return r.text(); });
  const bool corrupt = !first.ok() && (sqlite3_extended_errcode(conn.handle()) & 0xff) == SQLITE_CORRUPT;
  const std::string why = corrupt ? sqlite3_errmsg(conn.handle()) : "";
  QM_TRY(conn.execute_batch("PRAGMA ignore_check_constraints = OFF;"));
  if (corrupt) return damaged(why);
  if (!first.ok()) return std::move(first).error();
  if (first.value() == "ok") return ok_status();
  return damaged(std::move(first).value());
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

Status run_checks(const Connection& conn, bool created_here) {
  QM_TRY(refuse_damaged_file(conn));
  QM_TRY(refuse_non_project_database(conn, created_here));
  return refuse_foreign_objects(conn);
}

}  // namespace

bool path_names_existing_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

Status check_received_file(const Connection& conn, bool created_here) {
  Status checked = run_checks(conn, created_here);
  // A schema or a page too damaged to read fails a check with SQLite's
  // corruption error: the same refusal.
  if (!checked.ok() && std::holds_alternative<CommandError::Database>(checked.error().value()) &&
      (sqlite3_extended_errcode(conn.handle()) & 0xff) == SQLITE_CORRUPT) {
    return damaged(sqlite3_errmsg(conn.handle()));
  }
  return checked;
}

Status check_received_file(const std::string& path) {
  if (!path_names_existing_file(path)) return ok_status();
  QM_TRY_ASSIGN(Connection conn, open_plain_connection(path));
  return check_received_file(conn, false);
}

}  // namespace qm::db
