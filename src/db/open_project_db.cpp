#include "db/open_project_db.h"

#include <string_view>
#include <vector>

#include "db/migrations.h"
#include "db/project_file_check.h"
#include "db/sqlite_path.h"

namespace qm::db {

namespace {

constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
constexpr int kBusyTimeoutMs = 5000;

constexpr std::string_view kDuplicateColumn = "duplicate column name";
constexpr std::string_view kAlreadyExists = "already exists";

std::string_view script(std::string_view name) {
  for (const auto& s : migration_scripts()) {
    if (s.name == name) return s.sql;
  }
  return {};  // cannot happen: a test checks that every row names an embedded script
}

bool tolerated(const CommandError& error, std::span<const std::string_view> tolerances) {
  const auto* db_error = std::get_if<CommandError::Database>(&error.value());
  if (db_error == nullptr) return false;
  for (auto t : tolerances) {
    if (db_error->detail.find(t) != std::string::npos) return true;
  }
  return false;
}

// Runs a script as one batch; a failure whose text holds one of the
// tolerances ends only that script.
Status run_script(const Connection& conn, std::string_view name, std::span<const std::string_view> tolerances = {}) {
  Status status = conn.execute_batch(script(name));
  if (!status.ok() && tolerated(status.error(), tolerances)) return ok_status();
  return status;
}

// Scripts 004 and 009 add two columns each. Run as one batch, a file where
// only the first column arrived would stop at it for ever; running each
// statement as a batch of its own completes such a file and changes nothing
// on a current one.
Status run_script_per_statement(const Connection& conn, std::string_view name,
                                std::span<const std::string_view> tolerances) {
  for (std::string_view statement : split_statements(script(name))) {
    Status status = conn.execute_batch(statement);
    if (!status.ok() && !tolerated(status.error(), tolerances)) return status;
  }
  return ok_status();
}

Result<std::vector<std::string>> costume_columns(const Connection& conn) {
  return query_all(conn, "PRAGMA table_info(costume)", [](RowReader& r) {
    r.skip();
    std::string name = r.text();
    r.skip_rest();  // its type, notnull, default and pk
    return name;
  });
}

bool is_first_version_costume(const std::vector<std::string>& columns) {
  bool has_scene_id = false;
  bool has_name = false;
  for (const auto& c : columns) {
    has_scene_id = has_scene_id || c == "scene_id";
    has_name = has_name || c == "name";
  }
  return has_scene_id && !has_name;
}

Result<std::int64_t> count_rows(const Connection& conn, std::string_view sql) {
  return query_one(conn, sql, [](RowReader& r) { return r.integer(); });
}

// The first costume table named one scene per costume and had no name; its
// rows have no place in the current schema. Such a file is refused before any
// script runs, so it stays exactly as it was and nothing is dropped silently.
Status refuse_legacy_costume_with_rows(const Connection& conn) {
  QM_TRY_ASSIGN(auto columns, costume_columns(conn));
  if (!is_first_version_costume(columns)) return ok_status();
  QM_TRY_ASSIGN(std::int64_t rows, count_rows(conn, "SELECT COUNT(*) FROM costume"));
  if (rows == 0) return ok_status();
  return CommandError::message("This project file holds an old costume table with " + std::to_string(rows) +
                               " rows that this version cannot carry over; the file was left unchanged.");
}

Status drop_legacy_costume_if_present(const Connection& conn) {
  QM_TRY_ASSIGN(auto columns, costume_columns(conn));
  if (!is_first_version_costume(columns)) return ok_status();
  QM_TRY_ASSIGN(std::int64_t rows, count_rows(conn, "SELECT COUNT(*) FROM costume"));
  if (rows != 0) return CommandError::message("The old costume table is not empty; the file was not migrated.");
  return conn.execute_batch("DROP TABLE costume;");
}

// Script 007 always runs, after the first-version costume table is gone.
Result<bool> costumes_ready(const Connection& conn) {
  QM_TRY(drop_legacy_costume_if_present(conn));
  return true;
}

// Script 008 rebuilds scene_character_costume with its two-column key, and
// only an empty table whose key is not that yet.
Result<bool> costume_pk_rebuild_due(const Connection& conn) {
  auto pk_columns = count_rows(conn, "SELECT COUNT(*) FROM pragma_table_info('scene_character_costume') WHERE pk > 0");
  if (!pk_columns.ok()) return false;  // unknown shape: leave the table alone
  if (*pk_columns == 0 || *pk_columns == 2) return false;
  QM_TRY_ASSIGN(std::int64_t rows, count_rows(conn, "SELECT COUNT(*) FROM scene_character_costume"));
  if (rows > 0) {
    return CommandError::message("Migration 008 cannot run: scene_character_costume contains " + std::to_string(rows) +
                                 " rows but the destructive recreate requires an empty table. Manual intervention "
                                 "required (no production data was expected at this point).");
  }
  return true;
}

constexpr std::string_view kColumn[] = {kDuplicateColumn};
constexpr std::string_view kColumnOrTable[] = {kDuplicateColumn, kAlreadyExists};

// Every script with what it tolerates; a test checks that every embedded
// script has its row here.
constexpr Migration kMigrations[] = {
    {"001_initial"},
    {"002_actor_notes", kColumn},
    {"003_shooting_date", kColumn},
    {"004_locations", kColumnOrTable, RunAs::per_statement},
    {"005_episode", kColumn},
    {"006_project_settings"},
    {"007_costumes", {}, RunAs::batch, costumes_ready},
    {"008_costume_one_per_scene_character", {}, RunAs::batch, costume_pk_rebuild_due},
    {"009_auto_created", kColumn, RunAs::per_statement},
};

Status run_migration(const Connection& conn, const Migration& m) {
  if (m.guard != nullptr) {
    QM_TRY_ASSIGN(bool due, m.guard(conn));
    if (!due) return ok_status();
  }
  return m.run_as == RunAs::per_statement ? run_script_per_statement(conn, m.script, m.tolerated)
                                          : run_script(conn, m.script, m.tolerated);
}

}  // namespace

Status refuse_nul_in_path(std::string_view path) {
  if (const auto nul = path.find('\0'); nul != std::string_view::npos) {
    return CommandError::database("nul byte found in provided data at position: " + std::to_string(nul));
  }
  return ok_status();
}

Result<Connection> open_plain_connection(const std::string& path) {
  QM_TRY(refuse_nul_in_path(path));
  QM_TRY(refuse_overlong_path(path));
  QM_TRY_ASSIGN(Connection conn, Connection::open(sqlite_file_name(path), kOpenFlags));
  sqlite3_extended_result_codes(conn.handle(), 1);
  sqlite3_busy_timeout(conn.handle(), kBusyTimeoutMs);
  return conn;
}

std::span<const Migration> migration_table() {
  return kMigrations;
}

Status run_migration_008_costume_pk(const Connection& conn) {
  QM_TRY_ASSIGN(bool due, costume_pk_rebuild_due(conn));
  return due ? run_script(conn, "008_costume_one_per_scene_character") : ok_status();
}

namespace {

Result<Connection> open_and_migrate(const std::string& path, bool created_here) {
  QM_TRY_ASSIGN(Connection conn, open_plain_connection(path));
  QM_TRY(check_received_file(conn, created_here));
  QM_TRY(conn.execute_batch("PRAGMA foreign_keys = ON;"));
  QM_TRY(refuse_legacy_costume_with_rows(conn));
  for (const Migration& m : kMigrations) QM_TRY(run_migration(conn, m));
  return conn;
}

}  // namespace

Result<Connection> open_project_db(const std::string& path) {
  return open_and_migrate(path, !path_names_existing_file(path));
}

Result<Connection> create_project_db(const std::string& path) {
  return open_and_migrate(path, true);
}

}  // namespace qm::db
