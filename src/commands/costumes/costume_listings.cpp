/*
 * Reads costume assignments from three sides: by character, by scene and by costume. The first
 * returns the bare assignment rows as JSON text; the other two join in the records a reader needs
 * and return them as structs. In those joins the selected columns must follow the order of the
 * struct's fields, with the assignment's notes and flag last.
 */
#include <string>

#include "commands/characters/character_row.h"
#include "commands/costumes/costume_row.h"
#include "commands/costumes/costumes.h"
#include "commands/scenes/scene_row.h"
#include "db/json_rows.h"

namespace qm {

Result<JsonText> list_character_scene_costumes(const db::Connection& conn, std::int64_t character_id) {
  static db::ReplySize size;
  // No order is given, so callers can't rely on one.
  static const std::string sql = costume_assignment_select() + " WHERE character_id = ?1";
  return db::json_rows<CostumeAssignment>(conn, sql, size, character_id);
}

Result<std::vector<SceneCostume>> list_scene_costumes(const db::Connection& conn, std::int64_t scene_id) {
  // Cast order as in the character lists, written out with the c prefix because several tables are
  // joined here. The costume name decides only between characters with equal type, role number and
  // name.
  static const std::string sql =
      "SELECT " + db::column_list<Costume>("cos") + ",\n" + db::column_list<Character>("c") +
      ",\nscc.notes, scc.show_in_costume_sheet\n"
      "FROM scene_character_costume scc\n"
      "JOIN costume cos ON cos.id = scc.costume_id\n"
      "JOIN character c ON c.id = scc.character_id\n"
      "WHERE scc.scene_id = ?1\n"
      "ORDER BY CASE c.\"type\" WHEN 'principal' THEN 1 WHEN 'extra' THEN 2 WHEN 'stunt' THEN 3 "
      "WHEN 'double' THEN 4 WHEN 'stuntdouble' THEN 5 END,\n"
      "CASE WHEN c.role_number IS NULL OR TRIM(c.role_number) = '' THEN 1 ELSE 0 END,\n"
      "LOWER(TRIM(COALESCE(c.role_number, ''))),\nLOWER(c.character_name),\nLOWER(cos.name)";
  return db::query_all(conn, sql, db::record_from_row<SceneCostume>, scene_id);
}

Result<std::vector<CostumeScene>> list_costume_scenes(const db::Connection& conn, std::int64_t costume_id) {
  // The left join keeps scenes without a story day, which an inner join would drop. SQLite sorts
  // NULL first, so the CASE moves them to the end: days 2, NULL, 1 come out as 1, 2, NULL.
  static const std::string sql =
      "SELECT " + db::column_list<Scene>("s") +
      ",\nscc.notes, scc.show_in_costume_sheet\n"
      "FROM scene_character_costume scc\n"
      "JOIN scene s ON s.id = scc.scene_id\n"
      "LEFT JOIN story_day sd ON sd.id = s.story_day_id\n"
      "WHERE scc.costume_id = ?1\n"
      "ORDER BY CASE WHEN sd.day_number IS NULL THEN 1 ELSE 0 END, sd.day_number, s.position";
  return db::query_all(conn, sql, db::record_from_row<CostumeScene>, costume_id);
}

}  // namespace qm
