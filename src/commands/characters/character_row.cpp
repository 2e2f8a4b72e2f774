/*
 * Fills a Character by taking the row's columns left to right, so the reads must keep the order of
 * the selected columns.
 */
#include "commands/characters/character_row.h"

namespace qm {

Character character_from_row(db::RowReader& row) {
  Character c;
  c.id = row.integer();
  c.role_number = row.optional_text();
  c.character_name = row.text();
  c.actor_name = row.optional_text();
  c.character_type = row.text();
  c.quantity = row.integer();
  c.sort_position = row.optional_integer();
  c.notes = row.optional_text();
  return c;
}

}  // namespace qm
