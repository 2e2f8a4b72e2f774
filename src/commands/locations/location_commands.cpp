#include <array>

#include "commands/db_command.h"
#include "commands/families.h"
#include "commands/locations/location_row.h"
#include "commands/locations/locations.h"

namespace qm {

namespace {

CommandReply cmd_list_locations(const CommandRequest& req) {
  return reply_with(with_db(req.db, [](const db::Connection& c) { return list_locations(c); }));
}

CommandReply cmd_list_all_location_details(const CommandRequest& req) {
  return reply_with(with_db(req.db, [](const db::Connection& c) { return list_all_location_details(c); }));
}

CommandReply cmd_list_location_details(const CommandRequest& req) {
  ArgReader args(req);
  const auto location_id = args.required<std::int64_t>("locationId");
  QM_ARGS_OR_REJECT(args);
  return reply_with(with_db(req.db, [&](const db::Connection& c) { return list_location_details(c, location_id); }));
}

// The empty-name check wins over "No project open": it runs before the lock.
CommandReply cmd_create_location(const CommandRequest& req) {
  ArgReader args(req);
  const auto name = canonical_name(args.required<std::string>("name"));
  const auto notes = args.optional<std::string>("notes");
  QM_ARGS_OR_REJECT(args);
  if (name.empty()) return error_to_reply(CommandError::message(kEmptyName));
  return reply_with(with_db(req.db, [&](const db::Connection& c) { return create_location(c, name, notes); }));
}

CommandReply cmd_update_location(const CommandRequest& req) {
  ArgReader args(req);
  const auto id = args.required<std::int64_t>("id");
  const auto name = canonical_name(args.required<std::string>("name"));
  const auto notes = args.optional<std::string>("notes");
  QM_ARGS_OR_REJECT(args);
  if (name.empty()) return error_to_reply(CommandError::message(kEmptyName));
  return reply_with(with_db(req.db, [&](const db::Connection& c) { return update_location(c, id, name, notes); }));
}

CommandReply cmd_delete_location(const CommandRequest& req) {
  ArgReader args(req);
  const auto id = args.required<std::int64_t>("id");
  QM_ARGS_OR_REJECT(args);
  return reply_with(with_db(req.db, [&](const db::Connection& c) { return delete_location(c, id); }));
}

CommandReply cmd_create_location_detail(const CommandRequest& req) {
  ArgReader args(req);
  const auto location_id = args.required<std::int64_t>("locationId");
  const auto name = canonical_name(args.required<std::string>("name"));
  QM_ARGS_OR_REJECT(args);
  if (name.empty()) return error_to_reply(CommandError::message(kEmptyName));
  return reply_with(
      with_db(req.db, [&](const db::Connection& c) { return create_location_detail(c, location_id, name); }));
}

CommandReply cmd_update_location_detail(const CommandRequest& req) {
  ArgReader args(req);
  const auto id = args.required<std::int64_t>("id");
  const auto name = canonical_name(args.required<std::string>("name"));
  QM_ARGS_OR_REJECT(args);
  if (name.empty()) return error_to_reply(CommandError::message(kEmptyName));
  return reply_with(with_db(req.db, [&](const db::Connection& c) { return update_location_detail(c, id, name); }));
}

CommandReply cmd_delete_location_detail(const CommandRequest& req) {
  ArgReader args(req);
  const auto id = args.required<std::int64_t>("id");
  QM_ARGS_OR_REJECT(args);
  return reply_with(with_db(req.db, [&](const db::Connection& c) { return delete_location_detail(c, id); }));
}

CommandReply cmd_resolve_scene_location(const CommandRequest& req) {
  ArgReader args(req);
  const auto name = canonical_name(args.required<std::string>("name"));
  const auto detail_arg = args.optional<std::string>("detailName");
  QM_ARGS_OR_REJECT(args);
  if (name.empty()) return error_to_reply(CommandError::message(kEmptyName));
  // A detail name that trims to nothing means no detail.
  std::optional<std::string> detail_name;
  if (detail_arg) {
    if (std::string canonical = canonical_name(*detail_arg); !canonical.empty()) detail_name = std::move(canonical);
  }
  return reply_with(
      with_db(req.db, [&](const db::Connection& c) { return resolve_scene_location(c, name, detail_name); }));
}

const std::array<CommandEntry, 10> kEntries{{
    {"list_locations", cmd_list_locations},
    {"list_all_location_details", cmd_list_all_location_details},
    {"list_location_details", cmd_list_location_details},
    {"create_location", cmd_create_location},
    {"update_location", cmd_update_location},
    {"delete_location", cmd_delete_location},
    {"create_location_detail", cmd_create_location_detail},
    {"update_location_detail", cmd_update_location_detail},
    {"delete_location_detail", cmd_delete_location_detail},
    {"resolve_scene_location", cmd_resolve_scene_location},
}};

}  // namespace

std::span<const CommandEntry> location_commands() { return kEntries; }

}  // namespace qm
