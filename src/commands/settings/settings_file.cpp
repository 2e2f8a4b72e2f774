#include "commands/settings/settings_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "core/file_replace.h"
#include "core/folder_write_error.h"
#include "core/strict_json.h"

namespace qm {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxRecent = 10;

std::string errno_text(int err) {
  return std::error_code(err, std::generic_category()).message();
}

// Only a regular file is read: a FIFO would hold the open or the read (and
// the window) until another program writes to it, and a device may never end.
Status refuse_unless_regular(mode_t mode) {
  if (S_ISREG(mode)) return ok_status();
  return CommandError::message("Failed to read settings: " +
                               (S_ISDIR(mode) ? errno_text(EISDIR) : std::string("not a regular file")));
}

// Reads a whole file through its descriptor. The type is looked at before the
// open, so that nothing else is even opened, and again on what was opened:
// O_NONBLOCK keeps the open from waiting on a FIFO put in the file's place
// in between.
Result<std::string> read_whole_file(const fs::path& path, mode_t mode) {
  QM_TRY(refuse_unless_regular(mode));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return CommandError::message("Failed to read settings: " + errno_text(errno));
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return refuse_unless_regular(opened.st_mode).error();  // a failed fstat leaves 0: no regular file
  }
  std::string text;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return CommandError::message("Failed to read settings: " + errno_text(err));
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

// Only called under the lock: every writer holds it while its temporary file
// exists, so any such file found then belongs to a writer that was killed.
// They lie beside the file that is written: the one a link leads to.
void remove_stale_temporaries(const fs::path& path) {
  const auto found = find_replace_target(path);
  const auto* written = std::get_if<ReplaceTarget>(&found);
  if (written == nullptr) return;  // the write refuses it too, and makes no temporary file
  const fs::path& target = written->file;
  std::error_code ec;
  const std::string name = target.filename().string();
  for (const auto& entry : fs::directory_iterator(target.parent_path(), ec)) {
    if (is_temporary_of(entry.path().filename().string(), name)) fs::remove(entry.path(), ec);
  }
}

// An exclusive flock on the lock file. Its holder removes the file before it
// unlocks, so one who waited and then finds another file (or none) under the
// name has locked a removed file, and tries again.
class SettingsLock {
 public:
  static Result<SettingsLock> take(const fs::path& path) {
    for (;;) {
      const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
      if (fd < 0) {
        return CommandError::message("Failed to write settings: " + folder_write_error_text(errno, path.parent_path()));
      }
      SettingsLock lock(path, fd);
      int rc;
      while ((rc = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
      }
      if (rc != 0) {
        return CommandError::message("Failed to write settings: they cannot be locked (" + errno_text(errno) + ")");
      }
      struct stat held {};
      struct stat named {};
      if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
          held.st_ino == named.st_ino) {
        lock.locked_ = true;
        return lock;
      }
    }
  }
  SettingsLock(SettingsLock&& other) noexcept
      : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), locked_(other.locked_) {}
  SettingsLock& operator=(SettingsLock&&) = delete;
  ~SettingsLock() {
    if (fd_ < 0) return;
    if (locked_) ::unlink(path_.c_str());
    ::close(fd_);
  }

 private:
  SettingsLock(fs::path path, int fd) : path_(std::move(path)), fd_(fd) {}
  fs::path path_;
  int fd_;
  bool locked_ = false;
};

}  // namespace

std::string seconds_since_epoch_text(std::chrono::system_clock::time_point now) {
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  return std::to_string(secs < 0 ? 0 : secs);
}

Result<fs::path> settings_path(const Application& app) {
  if (app.data_dir.empty()) return CommandError::message("Cannot resolve app data dir: unknown path");
  return app.data_dir / "settings.json";
}

Result<AppSettings> load_settings(const Application& app) {
  QM_TRY_ASSIGN(fs::path path, settings_path(app));
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return AppSettings{};
  QM_TRY_ASSIGN(std::string text, read_whole_file(path, st.st_mode));
  if (!valid_utf8(text)) return CommandError::message("Failed to read settings: stream did not contain valid UTF-8");
  return parse_settings_text(text);
}

namespace {
// The settings path, with its folder made when missing.
Result<fs::path> settings_path_in_made_folder(const Application& app) {
  QM_TRY_ASSIGN(fs::path path, settings_path(app));
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) return CommandError::message("Failed to create settings dir: " + ec.message());
  return path;
}
}  // namespace

Status save_settings(const Application& app, const AppSettings& settings) {
  QM_TRY_ASSIGN(fs::path path, settings_path_in_made_folder(app));
  if (const auto why = replace_file(path, settings_pretty_text(settings))) {
    return CommandError::message("Failed to write settings: " + *why);
  }
  return ok_status();
}

Result<AppSettings> change_settings(const Application& app, const std::function<void(AppSettings&)>& change) {
  QM_TRY_ASSIGN(fs::path path, settings_path_in_made_folder(app));
  fs::path lock_path = path;
  lock_path += ".lock";
  QM_TRY_ASSIGN(SettingsLock lock, SettingsLock::take(lock_path));
  remove_stale_temporaries(path);
  QM_TRY_ASSIGN(AppSettings settings, load_settings(app));
  change(settings);
  QM_TRY(save_settings(app, settings));
  return settings;
}

Status record_recent_project(const Application& app, const std::string& path, const std::string& title) {
  QM_TRY(change_settings(app, [&](AppSettings& settings) {
    const std::string now = seconds_since_epoch_text(std::chrono::system_clock::now());
    settings.last_opened_path = path;
    auto& list = settings.recent_projects;
    std::erase_if(list, [&](const RecentProject& e) { return e.path == path; });
    list.insert(list.begin(), RecentProject{path, title, now});
    if (list.size() > kMaxRecent) list.resize(kMaxRecent);
  }));
  return ok_status();
}

Status update_recent_project(const Application& app, const std::string& old_path, const std::string& new_path,
                             const std::string& title) {
  QM_TRY(change_settings(app, [&](AppSettings& settings) {
    auto& list = settings.recent_projects;
    bool matched = false;
    for (auto& entry : list) {
      if (entry.path != old_path) continue;
      entry.path = new_path;
      entry.title = title;
      matched = true;
    }
    if (!matched) {
      list.insert(list.begin(),
                  RecentProject{new_path, title, seconds_since_epoch_text(std::chrono::system_clock::now())});
      if (list.size() > kMaxRecent) list.resize(kMaxRecent);
    }
    if (settings.last_opened_path == old_path) settings.last_opened_path = new_path;
  }));
  return ok_status();
}

}  // namespace qm
