#pragma once

#include <string>

#include "core/records.h"
#include "db/record_columns.h"
#include "db/record_row.h"

namespace qm {

// A costume's columns, with no filter and no order.
inline const std::string& costume_select() {
  static const std::string sql = db::select_from<Costume>("costume");
  return sql;
}

// A costume assignment's columns, with no filter and no order.
inline const std::string& costume_assignment_select() {
  static const std::string sql = db::select_from<CostumeAssignment>("scene_character_costume");
  return sql;
}

}  // namespace qm
