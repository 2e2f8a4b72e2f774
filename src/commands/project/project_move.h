#pragma once

#include <optional>
#include <string>

#include "core/application.h"
#include "core/result.h"
#include "db/sqlite.h"

namespace qm {

// The open project while a rename runs, taken out of the slot. A rename
// that fails puts the very connection back, so the project stays open as it
// was even where it could not be opened again (a folder that cannot be
// written). An idle connection holds no lock and no journal, so the file
// may move while it is held, as long as it is never used at the new name.
class HeldProject {
 public:
  explicit HeldProject(std::optional<db::Connection>& slot) : held_(std::move(slot)) { slot.reset(); }
  bool was_open() const { return held_.has_value(); }
  void put_back(std::optional<db::Connection>& slot) { slot = std::move(held_); }

 private:
  std::optional<db::Connection> held_;
};

// Moves a project file to its new name so that it is never separated from a
// commit that a crash cut short, and so that the recent list names the file
// wherever it lies at any moment: the interrupted commit is rolled back and
// the write lock held across the move, and the recent list learns the new
// path before the move and forgets the old one after it (complete).
class ProjectMove {
 public:
  static Result<ProjectMove> start(const Application& app, const std::string& from, const std::string& to,
                                   const std::string& title);
  // The recent list forgets the old path; the move is then final.
  Status complete() const;
  // Moves the file back and withdraws the new path from the recent list;
  // false when the file could not go back. The file must not be open at
  // its new path.
  bool undo() const;

 private:
  ProjectMove(const Application& app, std::string from, std::string to, std::string title)
      : app_(&app), from_(std::move(from)), to_(std::move(to)), title_(std::move(title)) {}
  const Application* app_;
  std::string from_, to_, title_;
};

// Whether "<stem>.db" can have its journals beside it in `folder`: SQLite
// needs "<stem>.db-journal" for every write, and a file system's names have
// a longest length (255 bytes on Linux).
bool journal_name_fits(const std::string& folder, const std::string& stem);

}  // namespace qm
