#include <string>

#include "commands/characters/character_row.h"
#include "commands/characters/characters.h"
#include "commands/db_command.h"

namespace qm {

namespace {

// The input is written column for column as the character is read back.
static_assert(db::same_written_fields<CharacterInput, Character>());

// An update keeps the stored sort position when none is sent.
std::string update_value(std::string_view key, const std::string& parameter) {
  return key == "sort_position" ? "COALESCE(" + parameter + ", sort_position)" : parameter;
}

// A new character goes behind the others of its type, whatever was sent.
std::string insert_value(std::string_view key, const std::string& parameter) {
  if (key != "sort_position") return parameter;
  return "(SELECT COALESCE(MAX(sort_position), 0) + 10 FROM character WHERE \"type\" = " +
         db::parameter_of<CharacterInput>("character_type") + ")";
}

}  // namespace

Result<Character> upsert_character(const db::Connection& conn, const CharacterInput& input) {
  CharacterInput row = input;
  row.quantity = input.quantity.value_or(1);
  std::int64_t id = 0;
  if (input.id) {
    static const std::string update = db::update_statement<CharacterInput>("character", update_value);
    QM_TRY_ASSIGN(int changed, db::execute_written(conn, update, row, *input.id));
    if (changed == 0) return CommandError::not_found();
    id = *input.id;
  } else {
    static const std::string insert = db::insert_statement<CharacterInput>("character", insert_value);
    QM_TRY(db::execute_written(conn, insert, row));
    id = conn.last_insert_rowid();
  }
  static const std::string read_back = character_select() + " WHERE id = ?1";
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
