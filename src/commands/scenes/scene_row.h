#pragma once

#include "core/records.h"
#include "db/record_row.h"

namespace qm {

// The 17 columns of a scene in the order of its described fields. Completed
// by " ORDER BY position ASC" (the list) or " WHERE id = ?1" (one scene).
inline constexpr char SCENE_SELECT[] =
    "SELECT id, scene_number, story_day_id, position, title, synopsis, notes, location_id, "
    "location_detail_id, int_ext, time_of_day, weather, baseline_condition, page_count, "
    "shooting_date, episode, created_at FROM scene";

// The same 17 columns qualified with the alias `s`, for queries that join scenes.
inline constexpr char SCENE_COLUMNS_S[] =
    "s.id, s.scene_number, s.story_day_id, s.position, s.title, s.synopsis, s.notes, s.location_id, "
    "s.location_detail_id, s.int_ext, s.time_of_day, s.weather, s.baseline_condition, s.page_count, "
    "s.shooting_date, s.episode, s.created_at";

}  // namespace qm
