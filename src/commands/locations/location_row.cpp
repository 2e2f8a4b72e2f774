/*
 * Holds the position queries and the name trimming that the location commands share.
 */
#include "commands/locations/location_row.h"

#include "commands/db_command.h"
#include "commands/text_trim.h"

namespace qm {

Result<std::int64_t> max_location_sort_position(const db::Connection& conn) {
  // MAX over an empty table is NULL; COALESCE makes it 0, so the first location lands at 10.
  return query_integer(conn, "SELECT COALESCE(MAX(sort_position), 0) FROM location");
}

Result<std::int64_t> max_location_detail_sort_position(const db::Connection& conn, std::int64_t location_id) {
  return query_integer(conn, "SELECT COALESCE(MAX(sort_position), 0) FROM location_detail WHERE location_id = ?1",
                       location_id);
}

std::string canonical_name(std::string_view name) {
  return std::string(trim_unicode_space(name));
}

}  // namespace qm
