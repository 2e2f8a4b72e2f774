/*
 * Turns a path into the name SQLite is given and checks its length, as two independent functions.
 * The length check works on the absolute, normalized path, counts bytes rather than characters,
 * and keeps room for the journal suffix in both the file's name and the full path.
 */
#include "db/sqlite_path.h"

#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <string_view>

namespace qm::db {

namespace {

constexpr std::string_view kJournalSuffix = "-journal";  // the longest name SQLite puts beside a file

// SQLite's own limit on the database's full path, journal suffix included.
std::size_t longest_path() {
  // A null name asks for the default VFS. With the fallback of 512, the result is 512 - 8 = 504
  // bytes.
  const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  const int longest = vfs != nullptr ? vfs->mxPathname : 512;
  return static_cast<std::size_t>(longest) - kJournalSuffix.size();
}

}  // namespace

std::string sqlite_file_name(const std::string& path) {
  // "/a/b.db" stays as it is, while "file:x" becomes "./file:x".
  if (path.starts_with('/')) return path;
  return "./" + path;
}

Status refuse_overlong_path(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path full = fs::absolute(fs::path(path), ec).lexically_normal();
  if (ec) return ok_status();  // no working folder: SQLite says why it cannot open
  constexpr std::size_t kLongestName = NAME_MAX;
  bool names_fit = full.filename().native().size() + kJournalSuffix.size() <= kLongestName;
  // Folders get no journal beside them, so they may use the whole limit: with a NAME_MAX of 255, a
  // folder may have 255 bytes but the file only 247.
  for (const auto& folder : full.parent_path()) names_fit = names_fit && folder.native().size() <= kLongestName;
  if (!names_fit) {
    return CommandError::message("The path is too long: a folder's name can have at most " +
                                 std::to_string(kLongestName) + " bytes and a project file's name " +
                                 std::to_string(kLongestName - kJournalSuffix.size()) +
                                 ", so that its journal's name fits.");
  }
  if (full.native().size() > longest_path()) {
    return CommandError::message("The path is too long: a project file's path can have at most " +
                                 std::to_string(longest_path()) + " bytes.");
  }
  return ok_status();
}

}  // namespace qm::db
