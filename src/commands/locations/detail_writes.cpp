/*
 * Lists, creates, renames and deletes the details that belong to a location. Creating and renaming
 * follow the same path: find the location, look for another detail there with the same name,
 * write, then return the row through read_detail. Names must arrive already trimmed, because the
 * duplicate check trims only the stored side. The same name may be used under different locations.
 */
#include <string>

#include "commands/db_command.h"
#include "commands/locations/location_row.h"
#include "commands/locations/locations.h"
#include "db/json_rows.h"

namespace qm {

namespace {

Result<LocationDetail> read_detail(const db::Connection& conn, std::int64_t id) {
  static const std::string sql = location_detail_select() + " WHERE id = ?1";
  return db::query_one(conn, sql, db::record_from_row<LocationDetail>, id);
}

CommandError detail_exists(const std::string& name) {
  return CommandError::message("Detail '" + name + "' already exists for this location");
}

}  // namespace

Result<JsonText> list_location_details(const db::Connection& conn, std::int64_t location_id) {
  static const std::string sql = location_detail_select() + " WHERE location_id = ?1 ORDER BY " + LOCATION_LIST_ORDER;
  static db::ReplySize size;
  return db::json_rows<LocationDetail>(conn, sql, size, location_id);
}

Result<JsonText> list_all_location_details(const db::Connection& conn) {
  // Sorting by location_id first keeps the details of one location together; the usual list order
  // applies within each group.
  static const std::string sql = location_detail_select() + " ORDER BY location_id, " + LOCATION_LIST_ORDER;
  static db::ReplySize size;
  return db::json_rows<LocationDetail>(conn, sql, size);
}

Result<LocationDetail> create_location_detail(const db::Connection& conn, std::int64_t location_id,
                                              const std::string& name) {
  // Checked first, so an unknown location answers not found before names are compared or a
  // position is worked out.
  QM_TRY_ASSIGN(std::int64_t exists, query_integer(conn, "SELECT COUNT(*) FROM location WHERE id = ?1", location_id));
  if (exists == 0) return CommandError::not_found();
  // A stored " Kitchen " and a given "kitchen" count as the same name, since case and outer spaces
  // are ignored.
  QM_TRY_ASSIGN(std::int64_t same, query_integer(conn,
                                                 "SELECT COUNT(*) FROM location_detail WHERE location_id = ?1 AND "
                                                 "LOWER(TRIM(name)) = LOWER(?2)",
                                                 location_id, name));
  if (same > 0) return detail_exists(name);
  QM_TRY_ASSIGN(std::int64_t max_position, max_location_detail_sort_position(conn, location_id));
  // The first detail of a location gets position 0 + 10 = 10; if the highest is 30, the new one
  // gets 40.
  QM_TRY(db::execute(conn, "INSERT INTO location_detail (location_id, name, sort_position) VALUES (?1, ?2, ?3)",
                     location_id, name, max_position + 10));
  return read_detail(conn, conn.last_insert_rowid());
}

Result<LocationDetail> update_location_detail(const db::Connection& conn, std::int64_t id, const std::string& name) {
  // The caller passes only the detail's id, so the location in which the name must be unique is
  // read from the row.
  Result<std::int64_t> location_id = query_integer(conn, "SELECT location_id FROM location_detail WHERE id = ?1", id);
  if (!location_id.ok()) {
    if (location_id.error().is_no_rows()) return CommandError::not_found();
    return std::move(location_id).error();
  }
  // The row itself is left out of the count, so changing "kitchen" to "Kitchen" is not refused as
  // a duplicate of itself.
  QM_TRY_ASSIGN(std::int64_t same, query_integer(conn,
                                                 "SELECT COUNT(*) FROM location_detail WHERE location_id = ?1 AND "
                                                 "LOWER(TRIM(name)) = LOWER(?2) AND id != ?3",
                                                 location_id.value(), name, id));
  if (same > 0) return detail_exists(name);
  QM_TRY(db::execute(conn, "UPDATE location_detail SET name = ?1 WHERE id = ?2", name, id));
  return read_detail(conn, id);
}

Status delete_location_detail(const db::Connection& conn, std::int64_t id) {
  QM_TRY_ASSIGN(int deleted, db::execute(conn, "DELETE FROM location_detail WHERE id = ?1", id));
  if (deleted == 0) return CommandError::not_found();
  return ok_status();
}

}  // namespace qm
