/*
 * Maintains the rows of scene_character, which say who is in a scene, with what involvement and
 * with which actor notes. A row is addressed by its scene and character together. Assigning
 * creates the row that the notes update needs, so notes for a character outside the scene are
 * refused.
 */
#include "commands/characters/characters.h"

namespace qm {

// An existing pair keeps its row, its actor notes and its costume; only the
// involvement is replaced.
Status assign_character_to_scene(const db::Connection& conn, std::int64_t scene_id, std::int64_t character_id,
                                 const std::optional<std::string>& involvement) {
  // A null involvement also replaces the stored one, so assigning again without it clears the old
  // text.
  QM_TRY(db::execute(conn,
                     "INSERT INTO scene_character (scene_id, character_id, involvement) VALUES (?1, ?2, ?3) "
                     "ON CONFLICT(scene_id, character_id) DO UPDATE SET involvement = excluded.involvement",
                     scene_id, character_id, involvement));
  return ok_status();
}

// Deleting no row is still a success, so the call can be repeated.
Status remove_character_from_scene(const db::Connection& conn, std::int64_t scene_id, std::int64_t character_id) {
  QM_TRY(db::execute(conn, "DELETE FROM scene_character WHERE scene_id = ?1 AND character_id = ?2", scene_id,
                     character_id));
  return ok_status();
}

Status update_actor_notes(const db::Connection& conn, std::int64_t scene_id, std::int64_t character_id,
                          const std::optional<std::string>& actor_notes) {
  QM_TRY_ASSIGN(
      int changed,
      db::execute(conn, "UPDATE scene_character SET actor_notes = ?1 WHERE scene_id = ?2 AND character_id = ?3",
                  actor_notes, scene_id, character_id));
  // SQLite counts the rows matched, even if the text stays the same, so 0 means the pair does not
  // exist.
  if (changed == 0) return CommandError::not_found();
  return ok_status();
}

}  // namespace qm
