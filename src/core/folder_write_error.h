#pragma once

#include <filesystem>
#include <string>

namespace qm {

// The system's description of a failed change inside `folder` (errno `err`),
// in plain words when the folder cannot be written at all (no permission, a
// read-only file system): "the folder {} cannot be written ({})".
std::string folder_write_error_text(int err, const std::filesystem::path& folder);

}  // namespace qm
