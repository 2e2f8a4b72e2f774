/*
 * Ties the scene commands' names and arguments to the functions that carry them out. Most entries
 * name a body that works directly on a connection. update_scene goes through a wrapper that
 * receives the whole request, because its input is checked before the database is asked for.
 */
#include "commands/command_frame.h"
#include "commands/families.h"
#include "commands/scenes/scenes.h"

namespace qm {

namespace {

using Ids = std::vector<std::int64_t>;

// Checked before the lock, so this is the answer even with no project open.
Result<Scene> update_scene_command(const CommandRequest& req, const SceneInput& input) {
  if (!input.id) return CommandError::message("Missing id");
  // The check above makes this dereference valid; update_scene takes the id as a plain integer.
  return with_db(req.db, [&](const db::Connection& c) { return update_scene(c, input, *input.id); });
}

}  // namespace

std::span<const CommandEntry> scene_commands() {
  // Built on the first call and kept until the program ends, so the returned span stays valid.
  static const CommandEntry entries[] = {
      project_command("list_scenes", list_scenes),
      project_command("get_scene", get_scene, arg<std::int64_t>("id")),
      project_command("insert_scene_after", insert_scene_after, optional_arg<std::int64_t>("afterId")),
      request_command("update_scene", update_scene_command, arg<SceneInput>("input")),
      project_command("delete_scene", delete_scene, arg<std::int64_t>("id")),
      project_command("reorder_scenes", reorder_scenes, arg<Ids>("ids")),
      project_command("assign_scene_to_story_day", assign_scene_to_story_day, arg<std::int64_t>("sceneId"),
                      optional_arg<std::int64_t>("storyDayId")),
  };
  return entries;
}

}  // namespace qm
