/*
 * Edits the recent list in steps around a project file's rename. Announcing adds the new path
 * while the old one stays; completing then drops the old path, or withdrawing drops the new one.
 */
#include "commands/settings/recent_moves.h"

#include <chrono>

#include "commands/settings/settings_file.h"

namespace qm {

namespace {
constexpr std::size_t kMaxRecent = 10;
}  // namespace

Status announce_project_move(const Application& app, const std::string& old_path, const std::string& new_path,
                             const std::string& title) {
  QM_TRY(change_settings(app, [&](AppSettings& settings) {
    auto& list = settings.recent_projects;
    bool matched = false;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->path != old_path) continue;
      // Inserting can move the list's storage, so `it` takes the returned iterator. That points at
      // the new entry, which the loop then steps past: [A, B] with A renamed to C becomes [A, C,
      // B].
      it = list.insert(std::next(it), RecentProject{new_path, title, it->last_opened_at});
      matched = true;
    }
    if (!matched) {
      list.insert(list.begin(),
                  RecentProject{new_path, title, seconds_since_epoch_text(std::chrono::system_clock::now())});
      // Only this branch trims: a full list with one match grows to 11 above, and completing
      // brings it back to 10.
      if (list.size() > kMaxRecent) list.resize(kMaxRecent);
    }
  }));
  return ok_status();
}

Status complete_project_move(const Application& app, const std::string& old_path, const std::string& new_path) {
  QM_TRY(change_settings(app, [&](AppSettings& settings) {
    std::erase_if(settings.recent_projects, [&](const RecentProject& e) { return e.path == old_path; });
    if (settings.last_opened_path == old_path) settings.last_opened_path = new_path;
  }));
  return ok_status();
}

Status withdraw_project_move(const Application& app, const std::string& new_path, const std::string& title) {
  QM_TRY(change_settings(app, [&](AppSettings& settings) {
    std::erase_if(settings.recent_projects,
                  [&](const RecentProject& e) { return e.path == new_path && e.title == title; });
  }));
  return ok_status();
}

}  // namespace qm
