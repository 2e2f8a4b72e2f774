#pragma once

#include <functional>
#include <string>

#include "core/result.h"
#include "db/sqlite.h"

namespace qm {

// Copies the database file `src` to `dst` through SQLite, so that the copy
// holds the source's last commit and nothing of a commit that a crash cut
// short. The copy is made and given its finishing touch (`finish`, on the
// copy's connection) under a temporary name beside `dst`, then renamed over
// it: a copy that fails or is killed leaves whatever `dst` held before.
// A journal left beside `dst` goes before the copy takes its name.
// A failure of the copy itself is "Could not copy file: {}"; a failure of
// `finish` is returned as it is, the copy then in place as copied.
Status copy_database_file(const std::string& src, const std::string& dst,
                          const std::function<Status(const db::Connection&)>& finish);

}  // namespace qm
