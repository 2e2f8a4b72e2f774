#include "commands/locations/prune_locations.h"

namespace qm {

Status prune_auto_created_locations(const db::Connection& conn) {
  // The IS NOT NULL filters matter: one NULL in a NOT IN list makes the test
  // NULL for every row, and nothing would ever be pruned.
  QM_TRY(db::execute(conn,
                     "DELETE FROM location_detail WHERE auto_created = 1 AND id NOT IN "
                     "(SELECT location_detail_id FROM scene WHERE location_detail_id IS NOT NULL)"));
  QM_TRY(db::execute(conn,
                     "DELETE FROM location WHERE auto_created = 1 AND id NOT IN "
                     "(SELECT location_id FROM scene WHERE location_id IS NOT NULL) "
                     "AND id NOT IN (SELECT location_id FROM location_detail)"));
  return ok_status();
}

}  // namespace qm
