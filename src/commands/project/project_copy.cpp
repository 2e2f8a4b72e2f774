#include "commands/project/project_copy.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "core/file_replace.h"
#include "db/database_copy.h"
#include "db/open_project_db.h"
#include "db/write_lock.h"

namespace qm {

namespace fs = std::filesystem;

namespace {

// What SQLite may keep beside a database file; a stale one is played into
// whatever file next takes the name.
constexpr std::string_view kCompanions[] = {"-journal", "-wal", "-shm"};

// SQLite's own words, without the "Database error: " of a reply.
std::string sqlite_words(const CommandError& error) {
  const auto* db = std::get_if<CommandError::Database>(&error.value());
  return db ? db->detail : error.text();
}

CommandError copy_error(const std::string& why) {
  return CommandError::message("Could not copy file: " + why);
}
CommandError copy_error(const std::error_code& ec) {
  return copy_error(ec.message());
}

// The companions first: a kill in between leaves the temporary file, which
// the next copy finds.
void remove_with_companions(const fs::path& file) {
  std::error_code ec;
  for (auto suffix : kCompanions) fs::remove(fs::path(file.string() + std::string(suffix)), ec);
  fs::remove(file, ec);
}

// The temporary file of a copy to `dst` (or one that SQLite keeps beside it)
// whose process is gone, killed half-way through; such files are removed.
bool abandoned_temporary(std::string_view file, const std::string& name) {
  for (auto suffix : kCompanions) {
    if (file.ends_with(suffix)) file.remove_suffix(suffix.size());
  }
  if (!is_temporary_of(file, name)) return false;
  const std::string_view digits = file.substr(name.size() + 1, file.size() - name.size() - 5);
  pid_t owner = 0;
  const auto [end, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), owner);
  (void)end;
  return fault == std::errc{} && (owner == ::getpid() || (::kill(owner, 0) != 0 && errno == ESRCH));
}

void remove_abandoned_temporaries(const fs::path& dst) {
  const fs::path folder = dst.parent_path().empty() ? fs::path(".") : dst.parent_path();
  const std::string name = dst.filename().string();
  std::error_code ec;
  std::vector<fs::path> abandoned;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (abandoned_temporary(entry.path().filename().string(), name)) abandoned.push_back(entry.path());
  }
  for (const auto& file : abandoned) remove_with_companions(file);
}

// A temporary file beside the file the copy replaces, made by hand, so that
// a folder that is missing or cannot be written is told in the file
// system's words; it has the replaced file's permission bits and owner,
// which SQLite keeps as it fills it.
Result<fs::path> make_temporary(const ReplaceTarget& target) {
  remove_abandoned_temporaries(target.file);
  const fs::path temp = temporary_beside(target.file);
  auto created = create_replacement(target, temp);
  if (auto* why = std::get_if<std::string>(&created)) return copy_error(*why);
  ::close(std::get<int>(created));
  return temp;
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The file about to be replaced: an interrupted commit in it is rolled back
// (so that, should the program die now, it stays sound), and what lies
// beside it goes, so the copy never meets it. The lock it gives, held until
// the copy has the name, keeps any other writer from making a new journal.
std::optional<db::WriteLock> clear_the_way(const std::string& dst) {
  std::optional<db::WriteLock> lock;
  if (struct stat st{}; ::stat(dst.c_str(), &st) == 0) {
    if (auto taken = db::WriteLock::take(dst); taken.ok()) lock.emplace(std::move(taken).value());
  }
  std::error_code ec;
  for (auto suffix : kCompanions) fs::remove(fs::path(dst + std::string(suffix)), ec);
  return lock;
}

}  // namespace

Status copy_database_file(const std::string& src, const std::string& dst,
                          const std::function<Status(const db::Connection&)>& finish) {
  if (struct stat st{}; ::stat(src.c_str(), &st) != 0) {
    return copy_error(std::error_code(errno, std::generic_category()));
  }
  if (same_file(src, dst)) return copy_error(std::make_error_code(std::errc::file_exists));
  // A link at dst is followed: the file it leads to is replaced.
  auto found = find_replace_target(dst);
  if (auto* why = std::get_if<std::string>(&found)) return copy_error(*why);
  const ReplaceTarget target = std::get<ReplaceTarget>(std::move(found));
  auto source = db::open_plain_connection(src);
  if (!source.ok()) return copy_error(sqlite_words(source.error()));
  QM_TRY_ASSIGN(fs::path temp, make_temporary(target));
  Status copied = ok_status();
  Status finished = ok_status();
  {
    auto copy = db::open_plain_connection(temp.string());
    if (!copy.ok()) {
      remove_with_companions(temp);
      return CommandError::message("Could not open copy: " + sqlite_words(copy.error()));
    }
    copied = db::copy_database(source.value(), copy.value());
    if (copied.ok()) finished = finish(copy.value());
  }  // the copy is closed here, its journal gone
  if (!copied.ok()) {
    remove_with_companions(temp);
    return copy_error(sqlite_words(copied.error()));
  }
  const auto lock = clear_the_way(target.file.string());
  if (const auto why = move_into_place(temp, target)) {
    remove_with_companions(temp);
    return copy_error(*why);
  }
  return finished;
}

}  // namespace qm
