#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/records.h"
#include "db/record_columns.h"
#include "db/record_row.h"

namespace qm {

// A location's and a detail's columns, with no filter and no order.
inline const std::string& location_select() {
  static const std::string sql = db::select_from<Location>("location");
  return sql;
}
inline const std::string& location_detail_select() {
  static const std::string sql = db::select_from<LocationDetail>("location_detail");
  return sql;
}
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
