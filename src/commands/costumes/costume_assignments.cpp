/*
 * Records which costume a character wears in a scene, with notes and a flag for the costume sheet.
 * Callers name the scene and the costume; the character is looked up from the costume when the
 * assignment is made. The table holds one row per scene and character, so a second costume for the
 * same character replaces the first. The later changes find the row by scene and costume, and
 * therefore miss it once another costume has taken its place.
 */
#include <sqlite3.h>

#include "commands/costumes/costumes.h"
#include "commands/db_command.h"

namespace qm {

Status set_scene_character_costume(const db::Connection& conn, std::int64_t scene_id, std::int64_t costume_id) {
  // The character comes from the costume, so an assignment always names its
  // costume's own character.
  Result<std::int64_t> character = query_integer(conn, "SELECT character_id FROM costume WHERE id = ?1", costume_id);
  // Only a missing costume becomes a validation error; other database errors pass through
  // unchanged.
  if (!character.ok()) {
    if (character.error().is_no_rows()) return CommandError::validation("costume_not_found", "Costume does not exist");
    return std::move(character).error();
  }
  // A new row starts without notes and shown in the sheet. On conflict only the costume changes:
  // if character 7 wears costume 10 in scene 3, assigning costume 12 turns that same row to 12 and
  // keeps its notes and flag.
  QM_TRY_ASSIGN(db::Statement upsert,
                conn.prepare("INSERT INTO scene_character_costume\n"
                             "(scene_id, character_id, costume_id, notes, show_in_costume_sheet)\n"
                             "VALUES (?1, ?2, ?3, NULL, 1)\n"
                             "ON CONFLICT(scene_id, character_id)\n"
                             "DO UPDATE SET costume_id = excluded.costume_id"));
  QM_TRY(upsert.bind_all(scene_id, character.value(), costume_id));
  // Stepped by hand rather than through db::execute, so the extended error code can be read before
  // the statement goes away.
  Result<bool> stepped = upsert.step();
  if (!stepped.ok()) {
    // Read while the failed statement still stands: the composite key to the
    // scene's cast is what a foreign-key failure here means.
    if (sqlite3_extended_errcode(conn.handle()) == SQLITE_CONSTRAINT_FOREIGNKEY) {
      return CommandError::validation("costume_character_not_in_scene",
                                      "Cannot assign costume: its character is not in this scene");
    }
    return std::move(stepped).error();
  }
  return ok_status();
}

// Removing an assignment that does not exist succeeds, unlike the two updates below, which report
// not found.
Status remove_costume_from_scene(const db::Connection& conn, std::int64_t scene_id, std::int64_t costume_id) {
  QM_TRY(db::execute(conn, "DELETE FROM scene_character_costume\nWHERE scene_id = ?1 AND costume_id = ?2", scene_id,
                     costume_id));
  return ok_status();
}

// Null notes erase the stored ones.
Status update_costume_assignment(const db::Connection& conn, std::int64_t scene_id, std::int64_t costume_id,
                                 const std::optional<std::string>& notes) {
  QM_TRY_ASSIGN(int changed, db::execute(conn,
                                         "UPDATE scene_character_costume SET notes = ?1\n"
                                         "WHERE scene_id = ?2 AND costume_id = ?3",
                                         notes, scene_id, costume_id));
  if (changed == 0) return CommandError::not_found();
  return ok_status();
}

Status set_costume_assignment_visibility(const db::Connection& conn, std::int64_t scene_id, std::int64_t costume_id,
                                         bool show) {
  // The flag is stored as the integer 1 or 0. Setting the value it already has still counts as one
  // changed row, so it is not mistaken for a missing assignment.
  QM_TRY_ASSIGN(int changed, db::execute(conn,
                                         "UPDATE scene_character_costume SET show_in_costume_sheet = ?1\n"
                                         "WHERE scene_id = ?2 AND costume_id = ?3",
                                         static_cast<std::int64_t>(show ? 1 : 0), scene_id, costume_id));
  if (changed == 0) return CommandError::not_found();
  return ok_status();
}

}  // namespace qm
