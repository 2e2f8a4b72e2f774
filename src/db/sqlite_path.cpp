#include "db/sqlite_path.h"

namespace qm::db {

std::string sqlite_file_name(const std::string& path) {
  if (path.starts_with('/')) return path;
  return "./" + path;
}

}  // namespace qm::db
