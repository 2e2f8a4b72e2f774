#pragma once

#include <string>

#include "commands/characters/character_row.h"
#include "commands/scenes/scene_row.h"
#include "commands/story_days/story_day_row.h"

namespace qm {

// The statements of a character's scene history, each with ?1 for the
// character; the benchmark runs the same ones bare.

// The other characters of each of its scenes: the scene id, then the character.
inline std::string co_characters_query() {
  return "SELECT sc.scene_id, " + db::column_list<Character>("c") +
         " FROM scene_character me JOIN scene_character sc ON sc.scene_id = me.scene_id "
         "JOIN character c ON c.id = sc.character_id WHERE me.character_id = ?1 AND c.id != ?1";
}

// Its scenes on story days, by day and position: the day, the scene, its actor notes.
inline std::string history_story_days_query() {
  return "SELECT " + db::column_list<StoryDay>("sd") + ", " + db::column_list<Scene>("s") +
         ", sc.actor_notes FROM story_day sd JOIN scene s ON s.story_day_id = sd.id "
         "JOIN scene_character sc ON sc.scene_id = s.id WHERE sc.character_id = ?1 "
         "ORDER BY sd.day_number, s.position";
}

// Its scenes on no story day, by position: the scene and its actor notes.
inline std::string history_unassigned_scenes_query() {
  return "SELECT " + db::column_list<Scene>("s") +
         ", sc.actor_notes FROM scene s JOIN scene_character sc ON sc.scene_id = s.id "
         "WHERE sc.character_id = ?1 AND s.story_day_id IS NULL ORDER BY s.position";
}

}  // namespace qm
