#pragma once

#include <string>

#include "core/records.h"
#include "db/record_columns.h"
#include "db/record_row.h"

namespace qm {

// A character's columns, with no filter and no order; completed by a WHERE,
// an ORDER BY or both.
inline const std::string& character_select() {
  static const std::string sql = db::select_from<Character>("character");
  return sql;
}

// The character lists' order: type rank, blank role numbers last, role number
// as trimmed lower-case text ("10" before "2"), lower-case name. Unqualified
// columns, so it also serves queries that join scene_character.
inline constexpr char CHARACTER_ORDER_BY[] =
    "ORDER BY CASE \"type\" WHEN 'principal' THEN 1 WHEN 'extra' THEN 2 WHEN 'stunt' THEN 3 "
    "WHEN 'double' THEN 4 WHEN 'stuntdouble' THEN 5 END, "
    "CASE WHEN role_number IS NULL OR TRIM(role_number) = '' THEN 1 ELSE 0 END, "
    "LOWER(TRIM(COALESCE(role_number, ''))), LOWER(character_name)";

}  // namespace qm
