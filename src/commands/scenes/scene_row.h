#pragma once

#include <string>

#include "core/records.h"
#include "db/record_columns.h"
#include "db/record_row.h"

namespace qm {

// A scene's columns in the order of its described fields. Completed by
// " ORDER BY position ASC" (the list) or " WHERE id = ?1" (one scene).
inline const std::string& scene_select() {
  static const std::string sql = db::select_from<Scene>("scene");
  return sql;
}

}  // namespace qm
