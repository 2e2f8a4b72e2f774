// The texts of the error variants and the values the page receives.
#include "core/command_error.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(CommandError, TextsAndJsonForms) {
  const std::tuple<CommandError, std::string, std::string> cases[] = {
      {CommandError::no_rows(), "Database error: Query returned no rows",
       R"("Database error: Query returned no rows")"},
      {CommandError::database("disk I/O error"), "Database error: disk I/O error",
       R"("Database error: disk I/O error")"},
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

// Commands that answer a missing row their own way ask for the kind, so a
// database failure that reads like it is never taken for it.
TEST(CommandError, NoRowsIsAKindNotAText) {
  EXPECT_TRUE(CommandError::no_rows().is_no_rows());
  EXPECT_FALSE(CommandError::database("Query returned no rows").is_no_rows());
  EXPECT_FALSE(CommandError::not_found().is_no_rows());
}

}  // namespace
}  // namespace qm
