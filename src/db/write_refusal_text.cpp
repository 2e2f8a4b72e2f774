/*
 * Picks the user's wording from SQLite's extended result code, naming the file or folder where
 * that helps.
 */
#include "db/write_refusal_text.h"

#include <filesystem>

namespace qm::db {

std::optional<std::string> write_refusal_text(sqlite3* handle, int extended_code) {
  // The low byte is the primary code: SQLITE_READONLY_DBMOVED is 1032, and 1032 & 0xff gives 8,
  // SQLITE_READONLY.
  if ((extended_code & 0xff) != SQLITE_READONLY) return std::nullopt;
  if (extended_code == SQLITE_READONLY_DBMOVED) {
    return "the project file was moved, replaced or deleted while it was open, so nothing more can be saved to it; "
           "open it again from where it is now.";
  }
  const char* name = sqlite3_db_filename(handle, "main");
  // A path cannot be built from a null pointer.
  const std::filesystem::path file = name != nullptr ? name : "";
  if (extended_code == SQLITE_READONLY_DIRECTORY) {
    return "the folder of the project file cannot be written: " + file.parent_path().string();
  }
  return "the project file cannot be written: " + file.string();
}

}  // namespace qm::db
