/*
 * Turns row columns into a Costume and a visibility flag, reading left to right, so the reads must
 * match the selected columns.
 */
#include "commands/costumes/costume_row.h"

namespace qm {

Costume costume_from_row(db::RowReader& row) {
  Costume c;
  c.id = row.integer();
  c.character_id = row.integer();
  c.name = row.text();
  c.description = row.optional_text();
  c.notes = row.optional_text();
  c.created_at = row.text();
  return c;
}

// Any nonzero integer counts as shown.
bool show_flag_from_row(db::RowReader& row) { return row.integer() != 0; }

}  // namespace qm
