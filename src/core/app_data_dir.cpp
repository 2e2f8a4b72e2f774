/*
 * Picks a base folder from the environment and appends the application identifier, without
 * creating anything.
 */
#include "core/app_data_dir.h"

#include <cstdlib>

#include "core/application.h"

namespace qm {

std::filesystem::path app_data_dir_from_environment() {
  std::filesystem::path base;
  // A relative value such as "conf" is passed over, and HOME is tried next.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    base = std::filesystem::path(home) / ".config";
  } else {
    base = std::filesystem::temp_directory_path();
  }
  return base / kAppIdentifier;
}

}  // namespace qm
