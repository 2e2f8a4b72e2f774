/*
 * Fills a Scene from a result row, taking the columns from left to right. The reads name no
 * column, so their order must match the SELECT's: two swapped reads of one type would misplace
 * values silently.
 */
#include "commands/scenes/scene_row.h"

namespace qm {

Scene scene_from_row(db::RowReader& row) {
  Scene s;
  s.id = row.integer();
  s.scene_number = row.text();
  s.story_day_id = row.optional_integer();
  s.position = row.integer();
  s.title = row.optional_text();
  s.synopsis = row.optional_text();
  s.notes = row.optional_text();
  s.location_id = row.optional_integer();
  s.location_detail_id = row.optional_integer();
  s.int_ext = row.optional_text();
  s.time_of_day = row.optional_text();
  s.weather = row.optional_text();
  s.baseline_condition = row.optional_text();
  s.page_count = row.optional_text();
  s.shooting_date = row.optional_text();
  s.episode = row.optional_text();
  s.created_at = row.text();
  return s;
}

}  // namespace qm
