#pragma once

#include "core/records.h"
#include "db/sqlite.h"

namespace qm {

// The six costume columns, with no filter and no order.
inline constexpr char COSTUME_SELECT[] = "SELECT id, character_id, name, description, notes, created_at\nFROM costume";

// Reads the next six columns of the row in COSTUME_SELECT's order.
Costume costume_from_row(db::RowReader& row);

// An assignment's flag: stored as 0 or 1, shown unless 0.
bool show_flag_from_row(db::RowReader& row);

}  // namespace qm
