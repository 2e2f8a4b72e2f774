#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/records.h"
#include "db/record_row.h"

namespace qm {

inline constexpr char LOCATION_SELECT[] = "SELECT id, name, sort_position, notes FROM location";
inline constexpr char LOCATION_DETAIL_SELECT[] = "SELECT id, location_id, name, sort_position FROM location_detail";
// Missing positions count as 999999, ties go by the lower-cased name.
inline constexpr char LOCATION_LIST_ORDER[] = "COALESCE(sort_position, 999999), LOWER(name)";

// The highest position so far (0 when none): new rows go 10 behind it.
Result<std::int64_t> max_location_sort_position(const db::Connection& conn);
Result<std::int64_t> max_location_detail_sort_position(const db::Connection& conn, std::int64_t location_id);

// The name as stored: without leading and trailing Unicode white space.
std::string canonical_name(std::string_view name);

// Every command that takes a name refuses an empty one before the lock.
inline constexpr char kEmptyName[] = "Name must not be empty";

}  // namespace qm
