#include "commands/project/project_files.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "commands/command_frame.h"
#include "commands/families.h"
#include "commands/project/project_copy.h"
#include "commands/project/project_move.h"
#include "commands/settings/settings_file.h"
#include "commands/text_trim.h"
#include "core/file_replace.h"
#include "core/folder_write_error.h"
#include "db/db_state.h"
#include "db/open_project_db.h"
#include "db/project_file_check.h"
#include "db/sqlite_path.h"

namespace qm {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTitleWrite = "INSERT OR REPLACE INTO project_meta (key, value) VALUES ('title', ?1)";
constexpr std::string_view kVersionWrite =
    "INSERT OR REPLACE INTO project_meta (key, value) VALUES ('schema_version', '1')";
constexpr std::string_view kTitleRead = "SELECT value FROM project_meta WHERE key = 'title'";
constexpr std::string_view kVersionRead = "SELECT value FROM project_meta WHERE key = 'schema_version'";

Result<std::string> read_text(const db::Connection& conn, std::string_view sql) {
  return db::query_one(conn, sql, [](db::RowReader& r) { return r.text(); });
}

Status write_title(const db::Connection& conn, const std::string& title) {
  QM_TRY(db::execute(conn, kTitleWrite, title));
  return ok_status();
}

bool status_known(const fs::path& p) {
  std::error_code ec;
  (void)fs::status(p, ec);
  return !ec;
}

// SQLite takes ".." out of a path's text before it looks the folders up, the
// file system only after: through a missing folder the two name different
// files, and the path recorded would never open. Such a path is refused the
// way SQLite refuses any missing folder.
Status refuse_missing_folder(const fs::path& file) {
  const fs::path folder = file.parent_path();
  std::error_code ec;
  if (folder.empty() || fs::is_directory(folder, ec)) return ok_status();
  return CommandError::database("unable to open database file");
}

Result<ProjectInfo> open_project(const CommandRequest& req, const std::string& path) {
  QM_TRY(db::refuse_overlong_path(path));  // the file system would call it missing
  if (!status_known(path)) return CommandError::file_not_found(path);
  QM_TRY_ASSIGN(db::Connection conn, db::open_project_db(path));
  QM_TRY_ASSIGN(std::string title, read_text(conn, kTitleRead));
  QM_TRY_ASSIGN(std::string version, read_text(conn, kVersionRead));
  {
    QM_TRY_ASSIGN(DbState::Guard guard, req.db.lock());
    guard.slot() = std::move(conn);  // the previous connection closes here
  }
  (void)record_recent_project(req.app, path, title);  // the project is open either way
  return ProjectInfo{title, version};
}

Result<ProjectInfo> create_project(const CommandRequest& req, const std::string& path, const std::string& title) {
  // Checked before the old file is deleted: a cut-short path would delete another file.
  QM_TRY(db::refuse_nul_in_path(path));
  QM_TRY(db::refuse_overlong_path(path));
  QM_TRY(refuse_missing_folder(path));
  // A link is followed: the file it leads to is replaced and the link stays.
  // A link that leads nowhere, and anything but a regular file, is refused:
  // the project is made nowhere but where the user said.
  auto found = find_replace_target(path);
  if (const auto* why = std::get_if<std::string>(&found)) {
    return CommandError::message("Cannot create the project file: " + *why);
  }
  const ReplaceTarget target = std::get<ReplaceTarget>(std::move(found));
  const std::string file = target.file.string();
  if (target.replaced && ::unlink(file.c_str()) != 0) {
    return CommandError::message("Cannot remove old file: " +
                                 std::error_code(errno, std::generic_category()).message());
  }
  // Made here first with the replaced file's permission bits and owner,
  // which SQLite keeps. Where that fails, SQLite's open below says why in
  // its own words.
  if (auto made = create_replacement(target, file); std::holds_alternative<int>(made)) ::close(std::get<int>(made));
  QM_TRY_ASSIGN(db::Connection conn, db::create_project_db(file));
  QM_TRY(write_title(conn, title));
  QM_TRY(db::execute(conn, kVersionWrite));
  QM_TRY_ASSIGN(DbState::Guard guard, req.db.lock());
  guard.slot() = std::move(conn);
  (void)record_recent_project(req.app, path, title);
  return ProjectInfo{title, "1"};
}

Result<Unit> close_project(const CommandRequest& req) {
  QM_TRY_ASSIGN(DbState::Guard guard, req.db.lock());
  guard.slot().reset();
  return Unit{};
}

// Step 5 of a rename: whether the file must move to `target`, or an error
// when another file already holds that name.
Result<bool> needs_move(const fs::path& current, const fs::path& target, const std::string& stem) {
  if (current == target) return false;
  if (status_known(target)) {
    std::error_code ec_a;
    std::error_code ec_b;
    const fs::path a = fs::canonical(current, ec_a);
    const fs::path b = fs::canonical(target, ec_b);
    if ((!ec_a && !ec_b && a == b) || (ec_a && ec_b)) return false;
  }
  if (status_known(target)) {
    return CommandError::message("A project named '" + stem + "' already exists in that folder");
  }
  return true;
}

Result<ProjectInfo> rename_project(const CommandRequest& req, const std::string& path, const std::string& new_title) {
  const std::string title(trim_unicode_space(new_title));
  if (title.empty()) return CommandError::message("Project title cannot be empty");
  std::string stem = sanitize_file_name(title);
  while (!stem.empty() && (stem.back() == '.' || stem.back() == ' ')) stem.pop_back();
  if (stem.empty()) return CommandError::message("Invalid project title");
  QM_TRY(db::refuse_nul_in_path(path));
  QM_TRY(db::refuse_nul_in_path(stem));

  const fs::path current(path);
  if (path.empty() || !current.has_relative_path()) {
    return CommandError::message("Cannot determine parent directory of project file");
  }
  QM_TRY(refuse_missing_folder(current));
  if (!journal_name_fits(current.parent_path().string(), stem)) {
    return CommandError::message("Project title is too long for a file name");
  }
  QM_TRY(db::check_received_file(path));
  const fs::path target = current.parent_path() / (stem + ".db");
  const std::string target_text = target.string();
  QM_TRY(db::refuse_overlong_path(target_text));
  QM_TRY_ASSIGN(bool move, needs_move(current, target, stem));

  QM_TRY_ASSIGN(DbState::Guard guard, req.db.lock());
  HeldProject before(guard.slot());
  // Every failure from here on leaves the file where it was, its title and
  // the open project as they were.
  std::optional<ProjectMove> moved;
  const auto fail = [&](CommandError error) -> Result<ProjectInfo> {
    // A connection to a file that stayed at the new name would write its
    // journal under the old one: then nothing is open.
    if (!moved || moved->undo()) before.put_back(guard.slot());
    return error;
  };
  if (move) {
    auto started = ProjectMove::start(req.app, path, target_text, title);
    if (!started.ok()) return fail(started.error());
    moved = std::move(started).value();
  }
  auto opened = db::open_project_db(target_text);
  if (!opened.ok()) return fail(opened.error());
  std::optional<db::Connection> conn = std::move(opened).value();
  const auto old_title = read_text(*conn, kTitleRead);
  if (auto written = write_title(*conn, title); !written.ok()) {
    conn.reset();  // closed before the file moves back
    return fail(written.error());
  }
  auto version = read_text(*conn, kVersionRead);
  const std::string schema_version = version.ok() ? version.value() : "1";
  const Status recorded = moved ? moved->complete() : update_recent_project(req.app, path, target_text, title);
  if (!recorded.ok()) {
    if (old_title.ok()) (void)write_title(*conn, old_title.value());
    conn.reset();
    return fail(recorded.error());
  }
  if (before.was_open()) guard.slot() = std::move(conn);
  return ProjectInfo{title, schema_version};
}

Result<ProjectInfo> duplicate_project_file(const CommandRequest& req, const std::string& src, const std::string& dst,
                                           const std::string& new_title) {
  QM_TRY(db::refuse_nul_in_path(src));
  QM_TRY(db::refuse_nul_in_path(dst));
  QM_TRY(copy_database_file(src, dst, [&](const db::Connection& copy) { return write_title(copy, new_title); }));
  (void)record_recent_project(req.app, dst, new_title);
  return ProjectInfo{new_title, "1"};
}

}  // namespace

std::string sanitize_file_name(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    switch (c) {
      case '<':
      case '>':
      case ':':
      case '"':
      case '/':
      case '\\':
      case '|':
      case '?':
      case '*':
        c = '_';
        break;
      default:
        break;
    }
  }
  return out;
}

std::span<const CommandEntry> project_commands() {
  using Text = std::string;
  static const CommandEntry entries[] = {
      request_command("create_project", create_project, arg<Text>("path"), arg<Text>("title")),
      request_command("open_project", open_project, arg<Text>("path")),
      request_command("close_project", close_project),
      request_command("rename_project", rename_project, arg<Text>("path"), arg<Text>("newTitle")),
      request_command("duplicate_project_file", duplicate_project_file, arg<Text>("srcPath"), arg<Text>("dstPath"),
                      arg<Text>("newTitle")),
  };
  return entries;
}

}  // namespace qm
