#pragma once

#include "core/records.h"
#include "db/record_row.h"

namespace qm {

// The six costume columns, with no filter and no order.
inline constexpr char COSTUME_SELECT[] = "SELECT id, character_id, name, description, notes, created_at\nFROM costume";

}  // namespace qm
