#pragma once

#include "core/records.h"
#include "db/record_row.h"

namespace qm {

// The columns of a story day in the order of its described fields.
inline constexpr char STORY_DAY_COLUMNS[] = "id, day_number, title, date, notes";

}  // namespace qm
