#pragma once

#include <filesystem>

namespace qm {

// The per-user application data folder when no desktop library is at hand:
// $XDG_CONFIG_HOME (else ~/.config) joined with the application identifier.
std::filesystem::path app_data_dir_from_environment();

}  // namespace qm
