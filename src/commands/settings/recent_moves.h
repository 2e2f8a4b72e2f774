#pragma once

#include <string>

#include "core/application.h"
#include "core/result.h"

namespace qm {

// A renamed project's file moves between two writes of the recent list, so
// that whenever the program dies the list still names the file where it lies.
// Together the two steps give update_recent_project's result.

// Before the move: an entry for the new path, with the new title and the
// entry's time, just after every entry of the old path; when none names the
// old path, one at the front with the current time (at most 10 kept).
Status announce_project_move(const Application& app, const std::string& old_path, const std::string& new_path,
                             const std::string& title);
// After the move: the entries of the old path go, and the last opened path
// follows the file.
Status complete_project_move(const Application& app, const std::string& old_path, const std::string& new_path);
// When the move is undone: the entries that the announcement added go again.
Status withdraw_project_move(const Application& app, const std::string& new_path, const std::string& title);

}  // namespace qm
