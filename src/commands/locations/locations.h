/*
 * Declares the operations on locations and their details that the command table calls. The lists
 * come back as finished JSON text, while creating and updating return the stored record and
 * deleting returns only a status. An id that matches no row is answered with not found by the
 * update and delete functions.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/records.h"
#include "core/records_json.h"
#include "db/sqlite.h"

namespace qm {

// The location commands' bodies, on the open connection; names arrive
// canonical and not empty.
Result<JsonText> list_locations(const db::Connection& conn);
Result<Location> create_location(const db::Connection& conn, const std::string& name,
                                 const std::optional<std::string>& notes);
Result<Location> update_location(const db::Connection& conn, std::int64_t id, const std::string& name,
                                 const std::optional<std::string>& notes);
Status delete_location(const db::Connection& conn, std::int64_t id);
Result<JsonText> list_location_details(const db::Connection& conn, std::int64_t location_id);
Result<JsonText> list_all_location_details(const db::Connection& conn);
Result<LocationDetail> create_location_detail(const db::Connection& conn, std::int64_t location_id,
                                              const std::string& name);
Result<LocationDetail> update_location_detail(const db::Connection& conn, std::int64_t id, const std::string& name);
Status delete_location_detail(const db::Connection& conn, std::int64_t id);
// Finds the location by name or creates it, and does the same for the detail when one is given,
// all in one transaction.
Result<ResolvedLocation> resolve_scene_location(const db::Connection& conn, const std::string& name,
                                                const std::optional<std::string>& detail_name);

}  // namespace qm
