/*
 * Words an errno for the user, naming the folder only for EACCES, EPERM and EROFS; other codes
 * keep the system's text alone.
 */
#include "core/folder_write_error.h"

#include <cerrno>
#include <system_error>

namespace qm {

std::string folder_write_error_text(int err, const std::filesystem::path& folder) {
  const std::string system = std::error_code(err, std::generic_category()).message();
  if (err != EACCES && err != EPERM && err != EROFS) return system;
  return "the folder " + folder.string() + " cannot be written (" + system + ")";
}

}  // namespace qm
