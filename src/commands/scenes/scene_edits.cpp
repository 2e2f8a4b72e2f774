#include "commands/locations/prune_locations.h"
#include "commands/scenes/scenes.h"
#include "commands/text_trim.h"

namespace qm {

Result<Scene> update_scene(const db::Connection& conn, const SceneInput& input, std::int64_t id) {
  std::optional<std::string> episode;
  if (input.episode) {
    const std::string_view trimmed = trim_unicode_space(*input.episode);
    if (!trimmed.empty()) episode = std::string(trimmed);
  }
  QM_TRY(db::execute(conn,
                     "UPDATE scene SET scene_number = ?1, story_day_id = ?2, title = ?3, synopsis = ?4, "
                     "notes = ?5, location_id = ?6, location_detail_id = ?7, int_ext = ?8, time_of_day = ?9, "
                     "weather = ?10, baseline_condition = ?11, page_count = ?12, shooting_date = ?13, "
                     "episode = ?14 WHERE id = ?15",
                     input.scene_number, input.story_day_id, input.title, input.synopsis, input.notes,
                     input.location_id, input.location_detail_id, input.int_ext, input.time_of_day, input.weather,
                     input.baseline_condition, input.page_count, input.shooting_date, episode, id));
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
