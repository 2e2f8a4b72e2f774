/*
 * Reads scenes through one shared SELECT, either a single record by id or the whole list, in
 * position order, as JSON text.
 */
#include <string>

#include "commands/db_command.h"
#include "commands/scenes/scene_row.h"
#include "commands/scenes/scenes.h"
#include "db/json_rows.h"

namespace qm {

Result<Scene> read_scene(const db::Connection& conn, std::int64_t id) {
  static const std::string sql = scene_select() + " WHERE id = ?1";
  return db::query_one(conn, sql, db::record_from_row<Scene>, id);
}

Result<JsonText> list_scenes(const db::Connection& conn) {
  static const std::string sql = scene_select() + " ORDER BY position ASC";
  static db::ReplySize size;
  return db::json_rows<Scene>(conn, sql, size);
}

Result<Scene> get_scene(const db::Connection& conn, std::int64_t id) {
  Result<Scene> scene = read_scene(conn, id);
  // Only the no-row error becomes not_found; any other database error reaches the caller
  // unchanged.
  if (!scene.ok() && scene.error().is_no_rows()) return CommandError::not_found();
  return scene;
}

}  // namespace qm
