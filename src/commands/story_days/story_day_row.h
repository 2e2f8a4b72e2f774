#pragma once

#include "core/records.h"
#include "db/sqlite.h"

namespace qm {

// The columns story_day_from_row reads, in its order.
inline constexpr char STORY_DAY_COLUMNS[] = "id, day_number, title, date, notes";

// Reads the next five columns of the row (id, day_number, title, date, notes).
StoryDay story_day_from_row(db::RowReader& row);

}  // namespace qm
