#include "commands/project/project_move.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "commands/settings/recent_moves.h"
#include "core/folder_write_error.h"
#include "db/write_lock.h"

namespace qm {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kJournalSuffix = "-journal";  // the longest name SQLite puts beside a file

CommandError rename_error(const std::error_code& ec) {
  return CommandError::message("Could not rename project file: " + ec.message());
}

std::error_code rename_file(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return {errno, std::generic_category()};
  // The new name survives a power cut as well as a kill.
  const fs::path folder = fs::path(to).parent_path();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    (void)::fsync(fd);
    ::close(fd);
  }
  return {};
}

}  // namespace

Result<ProjectMove> ProjectMove::start(const Application& app, const std::string& from, const std::string& to,
                                       const std::string& title) {
  if (struct stat st{}; ::lstat(from.c_str(), &st) != 0) return rename_error({errno, std::generic_category()});
  QM_TRY_ASSIGN(db::WriteLock lock, db::WriteLock::take(from));
  // Under the lock a journal beside the file belongs to no commit: it goes,
  // so that no file ever takes the old name and meets it.
  std::error_code ec;
  fs::remove(from + std::string(kJournalSuffix), ec);
  if (ec) return rename_error(ec);
  QM_TRY(announce_project_move(app, from, to, title));
  if (const auto moved = rename_file(from, to)) {
    (void)withdraw_project_move(app, to, title);
    return CommandError::message("Could not rename project file: " +
                                 folder_write_error_text(moved.value(), fs::absolute(from).parent_path()));
  }
  return ProjectMove(app, from, to, title);
}

Status ProjectMove::complete() const {
  return complete_project_move(*app_, from_, to_);
}

bool ProjectMove::undo() const {
  // Left where it is if it cannot go back: the recent list names both paths.
  if (rename_file(to_, from_)) return false;
  (void)withdraw_project_move(*app_, to_, title_);
  return true;
}

bool journal_name_fits(const std::string& folder, const std::string& stem) {
  const long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  const std::size_t limit = longest > 0 ? static_cast<std::size_t>(longest) : 255;
  return stem.size() + std::string_view(".db").size() + kJournalSuffix.size() <= limit;
}

}  // namespace qm
