#pragma once

#include <span>
#include <string_view>

namespace qm::db {

// One migration script as the build carried it in: its file name without the
// extension ("004_locations") and its SQL text.
struct MigrationScript {
  std::string_view name;
  std::string_view sql;
};

// The nine scripts in run order, 001 first.
std::span<const MigrationScript> migration_scripts();

}  // namespace qm::db
