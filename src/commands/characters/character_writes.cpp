#include <string>

#include "commands/characters/character_row.h"
#include "commands/characters/characters.h"
#include "commands/db_command.h"

namespace qm {

Result<Character> upsert_character(const db::Connection& conn, const CharacterInput& input) {
  const std::int64_t quantity = input.quantity.value_or(1);
  std::int64_t id = 0;
  if (input.id) {
    QM_TRY_ASSIGN(int changed,
                  db::execute(conn,
                              "UPDATE character SET role_number = ?1, character_name = ?2, actor_name = ?3, "
                              "\"type\" = ?4, quantity = ?5, sort_position = COALESCE(?6, sort_position), "
                              "notes = ?7 WHERE id = ?8",
                              input.role_number, input.character_name, input.actor_name, input.character_type, quantity,
                              input.sort_position, input.notes, *input.id));
    if (changed == 0) return CommandError::not_found();
    id = *input.id;
  } else {
    // A new character goes behind the others of its type, whatever was sent.
    QM_TRY(db::execute(conn,
                       "INSERT INTO character (role_number, character_name, actor_name, \"type\", quantity, "
                       "sort_position, notes) VALUES (?1, ?2, ?3, ?4, ?5, "
                       "(SELECT COALESCE(MAX(sort_position), 0) + 10 FROM character WHERE \"type\" = ?4), ?6)",
                       input.role_number, input.character_name, input.actor_name, input.character_type, quantity,
                       input.notes));
    id = conn.last_insert_rowid();
  }
  static const std::string read_back = std::string(CHARACTER_SELECT) + " WHERE id = ?1";
  Result<Character> character = db::query_one(conn, read_back, db::record_from_row<Character>, id);
  if (!character.ok() && character.error().is_no_rows()) return CommandError::not_found();
  return character;
}

Status delete_character(const db::Connection& conn, std::int64_t id) {
  QM_TRY_ASSIGN(int deleted, db::execute(conn, "DELETE FROM character WHERE id = ?1", id));
  if (deleted == 0) return CommandError::not_found();
  return ok_status();
}

}  // namespace qm
