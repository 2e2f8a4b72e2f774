#include <array>

#include "commands/costumes/costumes.h"
#include "commands/db_command.h"
#include "commands/families.h"

namespace qm {

namespace {

CommandReply cmd_list_character_costumes(const CommandRequest& req) {
  ArgReader args(req);
  const auto character_id = args.required<std::int64_t>("characterId");
  QM_ARGS_OR_REJECT(args);
  return reply_with(
      with_db(req.db, [&](const db::Connection& c) { return list_character_costumes(c, character_id); }));
}

CommandReply cmd_list_character_scene_costumes(const CommandRequest& req) {
  ArgReader args(req);
  const auto character_id = args.required<std::int64_t>("characterId");
  QM_ARGS_OR_REJECT(args);
  return reply_with(
      with_db(req.db, [&](const db::Connection& c) { return list_character_scene_costumes(c, character_id); }));
}

CommandReply cmd_list_scene_costumes(const CommandRequest& req) {
  ArgReader args(req);
  const auto scene_id = args.required<std::int64_t>("sceneId");
  QM_ARGS_OR_REJECT(args);
  return reply_with(with_db(req.db, [&](const db::Connection& c) { return list_scene_costumes(c, scene_id); }));
}

CommandReply cmd_list_costume_scenes(const CommandRequest& req) {
  ArgReader args(req);
  const auto costume_id = args.required<std::int64_t>("costumeId");
  QM_ARGS_OR_REJECT(args);
  return reply_with(with_db(req.db, [&](const db::Connection& c) { return list_costume_scenes(c, costume_id); }));
}

CommandReply cmd_upsert_costume(const CommandRequest& req) {
  ArgReader args(req);
  const auto input = args.required<CostumeInput>("input");
  QM_ARGS_OR_REJECT(args);
  return reply_with(with_db(req.db, [&](const db::Connection& c) { return upsert_costume(c, input); }));
}

CommandReply cmd_delete_costume(const CommandRequest& req) {
  ArgReader args(req);
  const auto id = args.required<std::int64_t>("id");
  QM_ARGS_OR_REJECT(args);
  return reply_with(with_db(req.db, [&](const db::Connection& c) { return delete_costume(c, id); }));
}

CommandReply cmd_set_scene_character_costume(const CommandRequest& req) {
  ArgReader args(req);
  const auto scene_id = args.required<std::int64_t>("sceneId");
  const auto costume_id = args.required<std::int64_t>("costumeId");
  QM_ARGS_OR_REJECT(args);
  return reply_with(
      with_db(req.db, [&](const db::Connection& c) { return set_scene_character_costume(c, scene_id, costume_id); }));
}

CommandReply cmd_remove_costume_from_scene(const CommandRequest& req) {
  ArgReader args(req);
  const auto scene_id = args.required<std::int64_t>("sceneId");
  const auto costume_id = args.required<std::int64_t>("costumeId");
  QM_ARGS_OR_REJECT(args);
  return reply_with(
      with_db(req.db, [&](const db::Connection& c) { return remove_costume_from_scene(c, scene_id, costume_id); }));
}

CommandReply cmd_update_costume_assignment(const CommandRequest& req) {
  ArgReader args(req);
  const auto scene_id = args.required<std::int64_t>("sceneId");
  const auto costume_id = args.required<std::int64_t>("costumeId");
  const auto notes = args.optional<std::string>("notes");
  QM_ARGS_OR_REJECT(args);
  return reply_with(with_db(
      req.db, [&](const db::Connection& c) { return update_costume_assignment(c, scene_id, costume_id, notes); }));
}

CommandReply cmd_set_costume_assignment_visibility(const CommandRequest& req) {
  ArgReader args(req);
  const auto scene_id = args.required<std::int64_t>("sceneId");
  const auto costume_id = args.required<std::int64_t>("costumeId");
  const auto show = args.required<bool>("showInCostumeSheet");
  QM_ARGS_OR_REJECT(args);
  return reply_with(with_db(req.db, [&](const db::Connection& c) {
    return set_costume_assignment_visibility(c, scene_id, costume_id, show);
  }));
}

const std::array<CommandEntry, 10> kEntries{{
    {"list_character_costumes", cmd_list_character_costumes},
    {"list_character_scene_costumes", cmd_list_character_scene_costumes},
    {"list_scene_costumes", cmd_list_scene_costumes},
    {"list_costume_scenes", cmd_list_costume_scenes},
    {"upsert_costume", cmd_upsert_costume},
    {"delete_costume", cmd_delete_costume},
    {"set_scene_character_costume", cmd_set_scene_character_costume},
    {"remove_costume_from_scene", cmd_remove_costume_from_scene},
    {"update_costume_assignment", cmd_update_costume_assignment},
    {"set_costume_assignment_visibility", cmd_set_costume_assignment_visibility},
}};

}  // namespace

std::span<const CommandEntry> costume_commands() { return kEntries; }

}  // namespace qm
