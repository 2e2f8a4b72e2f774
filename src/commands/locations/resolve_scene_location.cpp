#include "commands/db_command.h"
#include "commands/locations/location_row.h"
#include "commands/locations/locations.h"

namespace qm {

namespace {

// The id of the detail of that location with that name (SQLite's own TRIM and
// LOWER), or the no-row error.
Result<std::int64_t> find_location_detail_id(const db::Connection& conn, std::int64_t location_id,
                                             const std::string& name) {
  return query_integer(conn, "SELECT id FROM location_detail WHERE location_id = ?1 AND LOWER(TRIM(name)) = LOWER(?2)",
                       location_id, name);
}

// The found id; on "no rows" the id that `create` gives; any other failure as is.
template <class Create>
Result<std::int64_t> found_or_created(Result<std::int64_t> found, Create create) {
  if (found.ok()) return found;
  if (!found.error().is_no_rows()) return std::move(found).error();
  return create();
}

}  // namespace

// Rows made here are marked auto-created, so that pruning can take them away
// once no scene uses them; rows that are found keep their mark and their name.
Result<ResolvedLocation> resolve_scene_location(const db::Connection& conn, const std::string& name,
                                                const std::optional<std::string>& detail_name) {
  QM_TRY_ASSIGN(db::Transaction tx, db::Transaction::begin(conn));
  ResolvedLocation out;
  QM_TRY_ASSIGN(
      out.location_id,
      found_or_created(query_integer(conn, "SELECT id FROM location WHERE LOWER(TRIM(name)) = LOWER(?1)", name),
                       [&]() -> Result<std::int64_t> {
                         QM_TRY_ASSIGN(std::int64_t max_position, max_location_sort_position(conn));
                         QM_TRY(db::execute(conn,
                                            "INSERT INTO location (name, sort_position, auto_created) "
                                            "VALUES (?1, ?2, 1)",
                                            name, max_position + 10));
                         return conn.last_insert_rowid();
                       }));
  if (detail_name) {
    QM_TRY_ASSIGN(
        out.location_detail_id,
        found_or_created(find_location_detail_id(conn, out.location_id, *detail_name), [&]() -> Result<std::int64_t> {
          QM_TRY_ASSIGN(std::int64_t max_position, max_location_detail_sort_position(conn, out.location_id));
          QM_TRY(db::execute(conn,
                             "INSERT INTO location_detail (location_id, name, "
                             "sort_position, auto_created) VALUES (?1, ?2, ?3, 1)",
                             out.location_id, *detail_name, max_position + 10));
          return conn.last_insert_rowid();
        }));
  }
  QM_TRY(tx.commit());
  return out;
}

}  // namespace qm
