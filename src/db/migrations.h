#pragma once

#include <span>
#include <string_view>

#include "core/result.h"
#include "db/sqlite.h"

namespace qm::db {

// One migration script as the build carried it in: its file name without the
// extension ("004_locations") and its SQL text.
struct MigrationScript {
  std::string_view name;
  std::string_view sql;
};

// Every script under src/db/migrations, in the order of their file names.
std::span<const MigrationScript> migration_scripts();

// How a script's statements are run: as one batch up to the first failure,
// or each as a batch of its own, so that a tolerated failure of one does not
// keep the next from running.
enum class RunAs { batch, per_statement };

// One step of every open: a script, the SQLite error texts that mean its
// change is in the file already (a failure holding one ends only that
// script), how it runs, and an optional guard run first that says whether
// the script runs at all (its error ends the opening). Adding a migration is
// one file under src/db/migrations and one row of migration_table().
struct Migration {
  std::string_view script;
  std::span<const std::string_view> tolerated = {};
  RunAs run_as = RunAs::batch;
  Result<bool> (*guard)(const Connection&) = nullptr;
};

// The steps in run order, every one run on every open.
std::span<const Migration> migration_table();

}  // namespace qm::db
