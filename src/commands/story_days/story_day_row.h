#pragma once

#include <string>

#include "core/records.h"
#include "db/record_columns.h"
#include "db/record_row.h"

namespace qm {

// A story day's columns, with no filter and no order.
inline const std::string& story_day_select() {
  static const std::string sql = db::select_from<StoryDay>("story_day");
  return sql;
}

}  // namespace qm
