#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace qm {

// The application identifier; also the name of the per-user folder that
// holds "settings.json".
inline constexpr const char* kAppIdentifier = "app.quillamore.desktop";

// Hands a link to the desktop's handler; gives the failure's description when
// the handler could not be started. The core has no desktop library, so the
// host supplies the real one and tests a recording one.
using LinkOpener = std::function<std::optional<std::string>(const std::string& url)>;

// What a command may ask of the running application.
struct Application {
  std::filesystem::path data_dir;  // the per-user application data folder
  LinkOpener open_link = {};       // empty: the core's own opener (xdg-open)
};

}  // namespace qm
