/*
 * Recognises the no-rows error by comparing its database detail text with a sample that is built
 * once.
 */
#include "commands/db_command.h"

#include <variant>

namespace qm {

bool is_no_rows(const CommandError& error) {
  static const CommandError no_rows = db::no_rows_error();
  const auto* got = std::get_if<CommandError::Database>(&error.value());
  return got != nullptr && got->detail == std::get<CommandError::Database>(no_rows.value()).detail;
}

}  // namespace qm
