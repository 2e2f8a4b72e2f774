#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "commands/settings/settings_records.h"
#include "core/application.h"
#include "core/result.h"

namespace qm {

// Every operation reads the whole file and, when it changes something,
// writes it whole again; nothing is kept in memory between commands. All
// failures are Message errors.
Result<std::filesystem::path> settings_path(const Application& app);
Result<AppSettings> load_settings(const Application& app);
Status save_settings(const Application& app, const AppSettings& settings);

// Reads, changes and writes the settings while holding an advisory lock on
// "settings.json.lock" beside the file, so programs sharing the file never
// write back a copy that misses another's change; under the lock it also
// removes temporary files that a killed writer left. Gives the record as saved.
Result<AppSettings> change_settings(const Application& app, const std::function<void(AppSettings&)>& change);

// Puts the project at the front of the recent list (at most 10 kept, one
// entry per path) and makes it the last opened path.
Status record_recent_project(const Application& app, const std::string& path, const std::string& title);
// Follows a renamed project to its new path.
Status update_recent_project(const Application& app, const std::string& old_path, const std::string& new_path,
                             const std::string& title);

// Whole seconds since 1970 UTC in decimal; "0" for a clock before 1970.
std::string seconds_since_epoch_text(std::chrono::system_clock::time_point now);

}  // namespace qm
