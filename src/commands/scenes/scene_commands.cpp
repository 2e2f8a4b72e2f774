#include <array>

#include "commands/db_command.h"
#include "commands/families.h"
#include "commands/scenes/scenes.h"

namespace qm {

namespace {

CommandReply cmd_list_scenes(const CommandRequest& req) {
  return reply_with(with_db(req.db, [](const db::Connection& c) { return list_scenes(c); }));
}

CommandReply cmd_get_scene(const CommandRequest& req) {
  ArgReader args(req);
  const auto id = args.required<std::int64_t>("id");
  QM_ARGS_OR_REJECT(args);
  return reply_with(with_db(req.db, [&](const db::Connection& c) { return get_scene(c, id); }));
}

CommandReply cmd_insert_scene_after(const CommandRequest& req) {
  ArgReader args(req);
  const auto after_id = args.optional<std::int64_t>("afterId");
  QM_ARGS_OR_REJECT(args);
  return reply_with(with_db(req.db, [&](const db::Connection& c) { return insert_scene_after(c, after_id); }));
}

CommandReply cmd_update_scene(const CommandRequest& req) {
  ArgReader args(req);
  const auto input = args.required<SceneInput>("input");
  QM_ARGS_OR_REJECT(args);
  // Checked before the lock, so this is the answer even with no project open.
  if (!input.id) return error_to_reply(CommandError::message("Missing id"));
  return reply_with(with_db(req.db, [&](const db::Connection& c) { return update_scene(c, input, *input.id); }));
}

CommandReply cmd_delete_scene(const CommandRequest& req) {
  ArgReader args(req);
  const auto id = args.required<std::int64_t>("id");
  QM_ARGS_OR_REJECT(args);
  return reply_with(with_db(req.db, [&](const db::Connection& c) { return delete_scene(c, id); }));
}

CommandReply cmd_reorder_scenes(const CommandRequest& req) {
  ArgReader args(req);
  const auto ids = args.required<std::vector<std::int64_t>>("ids");
  QM_ARGS_OR_REJECT(args);
  return reply_with(with_db(req.db, [&](const db::Connection& c) { return reorder_scenes(c, ids); }));
}

CommandReply cmd_assign_scene_to_story_day(const CommandRequest& req) {
  ArgReader args(req);
  const auto scene_id = args.required<std::int64_t>("sceneId");
  const auto story_day_id = args.optional<std::int64_t>("storyDayId");
  QM_ARGS_OR_REJECT(args);
  return reply_with(
      with_db(req.db, [&](const db::Connection& c) { return assign_scene_to_story_day(c, scene_id, story_day_id); }));
}

const std::array<CommandEntry, 7> kEntries{{
    {"list_scenes", cmd_list_scenes},
    {"get_scene", cmd_get_scene},
    {"insert_scene_after", cmd_insert_scene_after},
    {"update_scene", cmd_update_scene},
    {"delete_scene", cmd_delete_scene},
    {"reorder_scenes", cmd_reorder_scenes},
    {"assign_scene_to_story_day", cmd_assign_scene_to_story_day},
}};

}  // namespace

std::span<const CommandEntry> scene_commands() { return kEntries; }

}  // namespace qm
