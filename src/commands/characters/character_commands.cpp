#include <array>

#include "commands/characters/characters.h"
#include "commands/db_command.h"
#include "commands/families.h"

namespace qm {

namespace {

CommandReply cmd_list_all_characters(const CommandRequest& req) {
  return reply_with(with_db(req.db, [](const db::Connection& c) { return list_all_characters(c); }));
}

CommandReply cmd_list_principals(const CommandRequest& req) {
  return reply_with(with_db(req.db, [](const db::Connection& c) { return list_principals(c); }));
}

CommandReply cmd_list_extras(const CommandRequest& req) {
  return reply_with(with_db(req.db, [](const db::Connection& c) { return list_extras(c); }));
}

CommandReply cmd_upsert_character(const CommandRequest& req) {
  ArgReader args(req);
  const auto input = args.required<CharacterInput>("input");
  QM_ARGS_OR_REJECT(args);
  return reply_with(with_db(req.db, [&](const db::Connection& c) { return upsert_character(c, input); }));
}

CommandReply cmd_delete_character(const CommandRequest& req) {
  ArgReader args(req);
  const auto id = args.required<std::int64_t>("id");
  QM_ARGS_OR_REJECT(args);
  return reply_with(with_db(req.db, [&](const db::Connection& c) { return delete_character(c, id); }));
}

CommandReply cmd_list_scene_characters(const CommandRequest& req) {
  ArgReader args(req);
  const auto scene_id = args.required<std::int64_t>("sceneId");
  QM_ARGS_OR_REJECT(args);
  return reply_with(with_db(req.db, [&](const db::Connection& c) { return list_scene_characters(c, scene_id); }));
}

CommandReply cmd_assign_character_to_scene(const CommandRequest& req) {
  ArgReader args(req);
  const auto scene_id = args.required<std::int64_t>("sceneId");
  const auto character_id = args.required<std::int64_t>("characterId");
  const auto involvement = args.optional<std::string>("involvement");
  QM_ARGS_OR_REJECT(args);
  return reply_with(with_db(req.db, [&](const db::Connection& c) {
    return assign_character_to_scene(c, scene_id, character_id, involvement);
  }));
}

CommandReply cmd_remove_character_from_scene(const CommandRequest& req) {
  ArgReader args(req);
  const auto scene_id = args.required<std::int64_t>("sceneId");
  const auto character_id = args.required<std::int64_t>("characterId");
  QM_ARGS_OR_REJECT(args);
  return reply_with(with_db(
      req.db, [&](const db::Connection& c) { return remove_character_from_scene(c, scene_id, character_id); }));
}

CommandReply cmd_update_actor_notes(const CommandRequest& req) {
  ArgReader args(req);
  const auto scene_id = args.required<std::int64_t>("sceneId");
  const auto character_id = args.required<std::int64_t>("characterId");
  const auto actor_notes = args.optional<std::string>("actorNotes");
  QM_ARGS_OR_REJECT(args);
  return reply_with(with_db(
      req.db, [&](const db::Connection& c) { return update_actor_notes(c, scene_id, character_id, actor_notes); }));
}

CommandReply cmd_get_character_quillamore(const CommandRequest& req) {
  ArgReader args(req);
  const auto character_id = args.required<std::int64_t>("characterId");
  QM_ARGS_OR_REJECT(args);
  return reply_with(
      with_db(req.db, [&](const db::Connection& c) { return get_character_quillamore(c, character_id); }));
}

const std::array<CommandEntry, 10> kEntries{{
    {"list_all_characters", cmd_list_all_characters},
    {"list_principals", cmd_list_principals},
    {"list_extras", cmd_list_extras},
    {"upsert_character", cmd_upsert_character},
    {"delete_character", cmd_delete_character},
    {"list_scene_characters", cmd_list_scene_characters},
    {"assign_character_to_scene", cmd_assign_character_to_scene},
    {"remove_character_from_scene", cmd_remove_character_from_scene},
    {"update_actor_notes", cmd_update_actor_notes},
    {"get_character_quillamore", cmd_get_character_quillamore},
}};

}  // namespace

std::span<const CommandEntry> character_commands() { return kEntries; }

}  // namespace qm
