// The texts of the error variants and the values the page receives.
#include "core/command_error.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(CommandError, TextsAndJsonForms) {
  const std::tuple<CommandError, std::string, std::string> cases[] = {
      {CommandError::database("Query returned no rows"), "Database error: Query returned no rows",
       R"("Database error: Query returned no rows")"},
      {CommandError::not_found(), "Not found", R"("Not found")"},
      {CommandError::file_not_found(R"(C:\a\b.db)"), R"(File not found: C:\a\b.db)",
       R"("File not found: C:\\a\\b.db")"},
      {CommandError::message("No project open"), "No project open", R"("No project open")"},
      {CommandError::message(""), "", R"("")"},
      {CommandError::validation("costume_not_found", "Costume does not exist"),
       "validation_failed:costume_not_found: Costume does not exist",
       R"({"code":"costume_not_found","message":"Costume does not exist"})"},
  };
  for (const auto& [error, text, json] : cases) {
    EXPECT_EQ(error.text(), text);
    EXPECT_EQ(command_error_to_json(error), json);
  }
}

}  // namespace
}  // namespace qm
