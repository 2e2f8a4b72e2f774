#pragma once

#include "core/result.h"
#include "db/sqlite.h"

namespace qm {

// Deletes the auto-created details that no scene refers to, then the
// auto-created locations that no scene refers to and that have no detail
// left. Each deletion commits on its own; the caller holds the lock.
Status prune_auto_created_locations(const db::Connection& conn);

}  // namespace qm
