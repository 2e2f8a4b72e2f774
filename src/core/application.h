#pragma once

#include <filesystem>
#include <string>

namespace qm {

// The application identifier; also the name of the per-user folder that
// holds "settings.json".
inline constexpr const char* kAppIdentifier = "app.quillamore.desktop";

// What a command may ask of the running application.
struct Application {
  std::filesystem::path data_dir;  // the per-user application data folder
};

}  // namespace qm
