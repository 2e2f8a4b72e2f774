/*
 * Lists, saves and deletes rows of the costume table on a connection the caller supplies, and
 * answers not found when the row it needs is missing. A save takes one of two paths: an update
 * when the input carries an id, an insert when it does not. Both paths meet in one read-back, so
 * the caller gets the row as the database now holds it, not an echo of the input.
 */
#include <string>

#include "commands/costumes/costume_row.h"
#include "commands/costumes/costumes.h"
#include "commands/db_command.h"

namespace qm {

Result<std::vector<Costume>> list_character_costumes(const db::Connection& conn, std::int64_t character_id) {
  // The id breaks ties between names that are equal once lower-cased, so such costumes keep a
  // fixed order.
  static const std::string sql = costume_select() + " WHERE character_id = ?1 ORDER BY LOWER(name), id";
  return db::query_all(conn, sql, db::record_from_row<Costume>, character_id);
}

Result<Costume> upsert_costume(const db::Connection& conn, const CostumeInput& input) {
  std::int64_t id = 0;
  if (input.id) {
    // This one lookup answers two questions: whether the costume exists, and which character it
    // belongs to now.
    Result<std::int64_t> owner = query_integer(conn, "SELECT character_id FROM costume WHERE id = ?1", *input.id);
    if (!owner.ok()) {
      if (owner.error().is_no_rows()) return CommandError::not_found();
      return std::move(owner).error();
    }
    // An assignment's character is its costume's: moving a costume would
    // leave its assignments naming the wrong character.
    if (owner.value() != input.character_id) {
      return CommandError::validation("costume_character_immutable",
                                      "A costume's character cannot be changed after creation");
    }
    static const std::string update =
        db::update_statement<CostumeInput>("costume", [](std::string_view key, const std::string& parameter) {
          // The character_id key is answered with the column's own name instead of its parameter,
          // so the input's value is not the one assigned there.
          return key == "character_id" ? std::string("character_id") : parameter;
        });
    QM_TRY_ASSIGN(int changed, db::execute_written(conn, update, input, *input.id));
    if (changed == 0) return CommandError::not_found();
    id = *input.id;
  } else {
    QM_TRY_ASSIGN(std::int64_t count,
                  query_integer(conn, "SELECT COUNT(*) FROM character WHERE id = ?1", input.character_id));
    if (count == 0) return CommandError::not_found();
    static const std::string insert = db::insert_statement<CostumeInput>("costume");
    QM_TRY(db::execute_written(conn, insert, input));
    // Read this before any other insert on the connection, which would replace the value.
    id = conn.last_insert_rowid();
  }
  static const std::string read_back = costume_select() + " WHERE id = ?1";
  Result<Costume> costume = db::query_one(conn, read_back, db::record_from_row<Costume>, id);
  if (!costume.ok() && costume.error().is_no_rows()) return CommandError::not_found();
  return costume;
}

Status delete_costume(const db::Connection& conn, std::int64_t id) {
  QM_TRY_ASSIGN(int deleted, db::execute(conn, "DELETE FROM costume WHERE id = ?1", id));
  if (deleted == 0) return CommandError::not_found();
  return ok_status();
}

}  // namespace qm
