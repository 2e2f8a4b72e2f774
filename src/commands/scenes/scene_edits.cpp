#include <string>
#include <string_view>

#include "commands/locations/prune_locations.h"
#include "commands/scenes/scenes.h"
#include "commands/text_trim.h"
#include "db/record_columns.h"

namespace qm {

// Every field of the input but its position is written: scenes move only
// through the commands that order them.
std::string scene_update_value(std::string_view key, const std::string& parameter) {
  return key == "position" ? "position" : parameter;
}

Result<Scene> update_scene(const db::Connection& conn, const SceneInput& input, std::int64_t id) {
  SceneInput row = input;
  row.episode.reset();
  if (input.episode) {
    const std::string_view trimmed = trim_unicode_space(*input.episode);
    if (!trimmed.empty()) row.episode = std::string(trimmed);
  }
  static const std::string update = db::update_statement<SceneInput>("scene", scene_update_value);
  QM_TRY(db::execute_written(conn, update, row, id));
  QM_TRY_ASSIGN(Scene scene, read_scene(conn, id));
  // The update is committed already; a failed clean-up is still the reply.
  QM_TRY(prune_auto_created_locations(conn));
  return scene;
}

Status delete_scene(const db::Connection& conn, std::int64_t id) {
  QM_TRY(db::execute(conn, "DELETE FROM scene WHERE id = ?1", id));
  return prune_auto_created_locations(conn);
}

Status assign_scene_to_story_day(const db::Connection& conn, std::int64_t scene_id,
                                 std::optional<std::int64_t> story_day_id) {
  QM_TRY(db::execute(conn, "UPDATE scene SET story_day_id = ?1 WHERE id = ?2", story_day_id, scene_id));
  return ok_status();
}

}  // namespace qm
