/*
 * Binds the location command names and their arguments to the functions that do the work. Bodies
 * that need only the connection are registered directly with project_command; commands that take a
 * name go through a wrapper registered with request_command. Each wrapper hands its name to
 * with_name, which trims it, refuses an empty result, and only then takes the lock and runs the
 * body with the trimmed name.
 */
#include "commands/command_frame.h"
#include "commands/families.h"
#include "commands/locations/location_row.h"
#include "commands/locations/locations.h"

namespace qm {

namespace {

using Id = std::int64_t;
using Text = std::optional<std::string>;

// The commands that take a name refuse an empty one before the lock, so that
// answer wins over "No project open"; each one checks, then locks.
template <class Body>
auto with_name(const CommandRequest& req, const std::string& given, Body body)
    -> decltype(body(std::declval<const db::Connection&>(), std::string())) {
  // The body receives this trimmed copy, not the text as sent: "  Barn " is checked and stored as
  // "Barn".
  const std::string name = canonical_name(given);
  if (name.empty()) return CommandError::message(kEmptyName);
  // Capturing by reference is fine here because with_db runs the body before it returns, while
  // name and body still exist.
  return with_db(req.db, [&](const db::Connection& c) { return body(c, name); });
}

Result<Location> create_location_command(const CommandRequest& req, const std::string& name, const Text& notes) {
  return with_name(req, name,
                   [&](const db::Connection& c, const std::string& n) { return create_location(c, n, notes); });
}

// Only the name is trimmed and checked; the notes go on to update_location exactly as they came.
Result<Location> update_location_command(const CommandRequest& req, Id id, const std::string& name, const Text& notes) {
  return with_name(req, name,
                   [&](const db::Connection& c, const std::string& n) { return update_location(c, id, n, notes); });
}

Result<LocationDetail> create_location_detail_command(const CommandRequest& req, Id location_id,
                                                      const std::string& name) {
  return with_name(req, name, [&](const db::Connection& c, const std::string& n) {
    return create_location_detail(c, location_id, n);
  });
}

Result<LocationDetail> update_location_detail_command(const CommandRequest& req, Id id, const std::string& name) {
  return with_name(req, name,
                   [&](const db::Connection& c, const std::string& n) { return update_location_detail(c, id, n); });
}

Result<ResolvedLocation> resolve_scene_location_command(const CommandRequest& req, const std::string& name,
                                                        const Text& detail_arg) {
  // A detail name that trims to nothing means no detail.
  std::optional<std::string> detail_name;
  if (detail_arg) {
    // Unlike a blank name, a blank detail is no error: name "Barn" with detail "   " resolves the
    // location alone and leaves detail_name unset.
    if (std::string canonical = canonical_name(*detail_arg); !canonical.empty()) detail_name = std::move(canonical);
  }
  // An empty location name still ends the request here, whatever the detail was.
  return with_name(req, name, [&](const db::Connection& c, const std::string& n) {
    return resolve_scene_location(c, n, detail_name);
  });
}

}  // namespace

std::span<const CommandEntry> location_commands() {
  // The array is static because the returned span only points at it and is used after this
  // function returns. The arguments of an entry stand in the same order as the handler's
  // parameters that follow the connection or request, so change both together.
  static const CommandEntry entries[] = {
      project_command("list_locations", list_locations),
      project_command("list_all_location_details", list_all_location_details),
      project_command("list_location_details", list_location_details, arg<Id>("locationId")),
      request_command("create_location", create_location_command, arg<std::string>("name"),
                      optional_arg<std::string>("notes")),
      request_command("update_location", update_location_command, arg<Id>("id"), arg<std::string>("name"),
                      optional_arg<std::string>("notes")),
      project_command("delete_location", delete_location, arg<Id>("id")),
      request_command("create_location_detail", create_location_detail_command, arg<Id>("locationId"),
                      arg<std::string>("name")),
      request_command("update_location_detail", update_location_detail_command, arg<Id>("id"),
                      arg<std::string>("name")),
      project_command("delete_location_detail", delete_location_detail, arg<Id>("id")),
      request_command("resolve_scene_location", resolve_scene_location_command, arg<std::string>("name"),
                      optional_arg<std::string>("detailName")),
  };
  return entries;
}

}  // namespace qm
