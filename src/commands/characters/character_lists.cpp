/*
 * Reads characters for the lists of the whole project, of single type groups and of one scene's
 * cast. Each query is the shared column list plus a filter and an order, built once and kept for
 * later calls. The project lists go from rows to JSON text, while the cast of a scene comes back
 * as records.
 */
#include <string>

#include "commands/characters/character_row.h"
#include "commands/characters/characters.h"
#include "db/json_rows.h"

namespace qm {

namespace {
// Keys 2 to 4 of CHARACTER_ORDER_BY, for the lists of a single type group.
constexpr char kRoleThenName[] =
    "CASE WHEN role_number IS NULL OR TRIM(role_number) = '' THEN 1 ELSE 0 END, "
    "LOWER(TRIM(COALESCE(role_number, ''))), LOWER(character_name)";
}  // namespace

Result<JsonText> list_all_characters(const db::Connection& conn) {
  static const std::string sql = character_select() + " " + CHARACTER_ORDER_BY;
  static db::ReplySize size;
  return db::json_rows<Character>(conn, sql, size);
}

// One type needs no rank, so the order starts at the role number.
Result<JsonText> list_principals(const db::Connection& conn) {
  static const std::string sql = character_select() + " WHERE \"type\" = 'principal' ORDER BY " + kRoleThenName;
  static db::ReplySize size;
  return db::json_rows<Character>(conn, sql, size);
}

// A type outside these four and 'principal' appears in neither group list, yet list_all_characters
// still returns it, first, since its rank is NULL.
Result<JsonText> list_extras(const db::Connection& conn) {
  static const std::string sql =
      character_select() +
      " WHERE \"type\" IN ('extra', 'stunt', 'double', 'stuntdouble') ORDER BY CASE \"type\" WHEN 'extra' THEN 1 "
      "WHEN 'stunt' THEN 2 WHEN 'double' THEN 3 WHEN 'stuntdouble' THEN 4 END, " +
      kRoleThenName;
  static db::ReplySize size;
  return db::json_rows<Character>(conn, sql, size);
}

// The shared order names its columns without a table, so it relies on scene_character having none
// called type, role_number or character_name.
Result<std::vector<Character>> list_scene_characters(const db::Connection& conn, std::int64_t scene_id) {
  static const std::string sql =
      "SELECT " + db::column_list<Character>("c") +
      " FROM character c JOIN scene_character sc ON sc.character_id = c.id WHERE sc.scene_id = ?1 " +
      CHARACTER_ORDER_BY;
  return db::query_all(conn, sql, db::record_from_row<Character>, scene_id);
}

}  // namespace qm
