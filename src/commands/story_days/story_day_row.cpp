/*
 * Reads a story day by position, so the calls must follow the select's column order.
 */
#include "commands/story_days/story_day_row.h"

namespace qm {

StoryDay story_day_from_row(db::RowReader& row) {
  StoryDay d;
  d.id = row.integer();
  d.day_number = row.integer();
  d.title = row.optional_text();
  d.date = row.optional_text();
  d.notes = row.optional_text();
  return d;
}

}  // namespace qm
