#include "db/schema_objects.h"

#include <string>
#include <string_view>

#include "core/utf8.h"

namespace qm::db {

namespace {

constexpr std::size_t kShownNameLength = 60;

// What the migration scripts make, in every version of the schema a file
// may hold: each table (the first costume table and the first form of the
// assignment table among them, by their names), SQLite's own table of the
// AUTOINCREMENT counters, each index with its table, and the indexes SQLite
// makes for the text key of project_meta and for the UNIQUE and composite
// keys of the cast and assignment tables. The planner's statistics tables
// that an ANALYZE in another tool leaves are SQLite's own and harmless.
struct KnownObject {
  std::string_view type;
  std::string_view name;
  std::string_view table;
};

constexpr KnownObject kKnownObjects[] = {
    {"table", "project_meta", "project_meta"},
    {"table", "story_day", "story_day"},
    {"table", "scene", "scene"},
    {"table", "character", "character"},
    {"table", "scene_character", "scene_character"},
    {"table", "costume", "costume"},
    {"table", "location", "location"},
    {"table", "location_detail", "location_detail"},
    {"table", "project_settings", "project_settings"},
    {"table", "scene_character_costume", "scene_character_costume"},
    {"table", "sqlite_sequence", "sqlite_sequence"},
    {"table", "sqlite_stat1", "sqlite_stat1"},
    {"table", "sqlite_stat4", "sqlite_stat4"},
    {"index", "idx_scene_position", "scene"},
    {"index", "idx_scene_story_day", "scene"},
    {"index", "idx_scene_char_scene", "scene_character"},
    {"index", "idx_scene_char_character", "scene_character"},
    {"index", "idx_costume_character", "costume"},
    {"index", "idx_scc_costume", "scene_character_costume"},
    {"index", "idx_scc_character", "scene_character_costume"},
    {"index", "sqlite_autoindex_project_meta_1", "project_meta"},
    {"index", "sqlite_autoindex_scene_character_1", "scene_character"},
    {"index", "sqlite_autoindex_scene_character_costume_1", "scene_character_costume"},
};

// SQLite writes the statement of every ordinary table with this beginning;
// a virtual table's begins "CREATE VIRTUAL TABLE".
constexpr std::string_view kOrdinaryTable = "CREATE TABLE ";

struct SchemaEntry {
  std::string type;
  std::string name;
  std::string table;
  std::string sql;
};

std::string column_text(sqlite3_stmt* stmt, int column) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

bool known(const SchemaEntry& e) {
  for (const auto& k : kKnownObjects) {
    if (k.type == e.type && k.name == e.name && k.table == e.table) {
      return e.type != "table" || std::string_view(e.sql).starts_with(kOrdinaryTable);
    }
  }
  return false;
}

bool names_a_project_table(const std::string& name) {
  for (const auto& k : kKnownObjects) {
    if (k.type == "table" && k.name == name) return true;
  }
  return false;
}

std::string shown(const std::string& name) {
  return "\"" + shown_utf8(name, kShownNameLength) + "\"";
}

std::string described(const SchemaEntry& e) {
  if (e.type == "table" && !std::string_view(e.sql).starts_with(kOrdinaryTable)) {
    return "the virtual table " + shown(e.name);
  }
  std::string out = "the " + shown_utf8(e.type, kShownNameLength) + " " + shown(e.name);
  if (e.type == "view" && names_a_project_table(e.name)) {
    return out + " in place of the project's table " + shown_utf8(e.name, kShownNameLength);
  }
  if ((e.type == "trigger" || e.type == "index") && !e.table.empty()) {
    out += " on the table " + shown_utf8(e.table, kShownNameLength);
  }
  return out;
}

}  // namespace

Status refuse_foreign_objects(const Connection& conn) {
  QM_TRY_ASSIGN(Statement stmt, conn.prepare("SELECT type, name, tbl_name, sql FROM sqlite_master"));
  for (;;) {
    QM_TRY_ASSIGN(bool has_row, stmt.step());
    if (!has_row) return ok_status();
    sqlite3_stmt* row = stmt.handle();
    const SchemaEntry entry{column_text(row, 0), column_text(row, 1), column_text(row, 2), column_text(row, 3)};
    if (known(entry)) continue;
    return CommandError::message("This project file holds " + described(entry) +
                                 ", which this program never makes, so it was not opened; the file was left "
                                 "unchanged.");
  }
}

}  // namespace qm::db
