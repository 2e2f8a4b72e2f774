/*
 * Lists, creates, updates and deletes locations. Create and update refuse a name that another
 * location already has, comparing without regard to case or outer spaces, then write and return
 * the row as read back by its id. The given name must arrive trimmed, since only the stored one is
 * trimmed in the comparison.
 */
#include <string>

#include "commands/db_command.h"
#include "commands/locations/location_row.h"
#include "commands/locations/locations.h"
#include "db/json_rows.h"

namespace qm {

namespace {

Result<Location> read_location(const db::Connection& conn, std::int64_t id) {
  static const std::string sql = location_select() + " WHERE id = ?1";
  return db::query_one(conn, sql, db::record_from_row<Location>, id);
}

CommandError location_exists(const std::string& name) {
  return CommandError::message("Location '" + name + "' already exists");
}

}  // namespace

Result<JsonText> list_locations(const db::Connection& conn) {
  static const std::string sql = location_select() + " ORDER BY " + LOCATION_LIST_ORDER;
  static db::ReplySize size;
  return db::json_rows<Location>(conn, sql, size);
}

Result<Location> create_location(const db::Connection& conn, const std::string& name,
                                 const std::optional<std::string>& notes) {
  QM_TRY_ASSIGN(std::int64_t same,
                query_integer(conn, "SELECT COUNT(*) FROM location WHERE LOWER(TRIM(name)) = LOWER(?1)", name));
  if (same > 0) return location_exists(name);
  QM_TRY_ASSIGN(std::int64_t max_position, max_location_sort_position(conn));
  // New locations go to the end of the list: with a highest position of 20, this one gets 30.
  QM_TRY(db::execute(conn, "INSERT INTO location (name, sort_position, notes) VALUES (?1, ?2, ?3)", name,
                     max_position + 10, notes));
  return read_location(conn, conn.last_insert_rowid());
}

// The duplicate check comes first, so an unknown id with a taken name
// answers with the duplicate.
Result<Location> update_location(const db::Connection& conn, std::int64_t id, const std::string& name,
                                 const std::optional<std::string>& notes) {
  // Leaving out the row's own id lets a location keep its name while only its notes change.
  QM_TRY_ASSIGN(
      std::int64_t same,
      query_integer(conn, "SELECT COUNT(*) FROM location WHERE LOWER(TRIM(name)) = LOWER(?1) AND id != ?2", name, id));
  if (same > 0) return location_exists(name);
  // Both columns are set on each call, so the caller must pass the notes it wants kept, even for a
  // plain rename.
  QM_TRY_ASSIGN(int changed,
                db::execute(conn, "UPDATE location SET name = ?1, notes = ?2 WHERE id = ?3", name, notes, id));
  // No separate existence check is needed: zero changed rows means that no location has this id.
  if (changed == 0) return CommandError::not_found();
  return read_location(conn, id);
}

Status delete_location(const db::Connection& conn, std::int64_t id) {
  QM_TRY_ASSIGN(int deleted, db::execute(conn, "DELETE FROM location WHERE id = ?1", id));
  // Deleting the same id a second time therefore answers not found.
  if (deleted == 0) return CommandError::not_found();
  return ok_status();
}

}  // namespace qm
