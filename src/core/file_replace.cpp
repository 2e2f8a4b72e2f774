#include "core/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace qm {

namespace fs = std::filesystem;

namespace {

std::string errno_text(int err) {
  return std::error_code(err, std::generic_category()).message();
}

std::string flush_path(const fs::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return errno_text(errno);
  std::string why;
  if (::fsync(fd) != 0) why = errno_text(errno);
  ::close(fd);
  return why;
}

// What a node that is not a regular file is, in the words of a refusal.
std::string kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string not_a_file(const fs::path& path, mode_t mode) {
  return path.string() + " is " + kind_of(mode) + ", not a file; it was left as it is";
}

std::string dangling(const fs::path& link) {
  std::error_code ec;
  const fs::path to = fs::read_symlink(link, ec);
  return link.string() + " is a link to " + (ec ? std::string("a file") : to.string()) +
         " that does not exist; nothing was written there";
}

// The replaced file's owner, where the process may give it to a new file
// (its own, one of its groups, or any when run by root); otherwise the new
// file is the process's, like any file it makes.
void keep_owner(int fd, const struct stat& replaced) {
  if (replaced.st_uid == ::geteuid() && replaced.st_gid == ::getegid()) return;
  if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0) (void)!::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
}

}  // namespace

std::variant<ReplaceTarget, std::string> find_replace_target(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return ReplaceTarget{path, std::nullopt};
    return errno_text(errno);
  }
  fs::path file = path;
  if (S_ISLNK(st.st_mode)) {
    std::error_code ec;
    file = fs::canonical(path, ec);
    if (ec) return ec == std::errc::no_such_file_or_directory ? dangling(path) : ec.message();
    if (::stat(file.c_str(), &st) != 0) return errno_text(errno);
  }
  if (!S_ISREG(st.st_mode)) return not_a_file(file, st.st_mode);
  return ReplaceTarget{file, st};
}

fs::path temporary_beside(const fs::path& target) {
  fs::path temp = target;
  temp += "." + std::to_string(::getpid()) + ".tmp";
  return temp;
}

bool is_temporary_of(std::string_view name, std::string_view target_name) {
  constexpr std::string_view suffix = ".tmp";
  if (name.size() <= target_name.size() + 1 + suffix.size() || !name.starts_with(target_name) ||
      name[target_name.size()] != '.' || !name.ends_with(suffix)) {
    return false;
  }
  const std::string_view pid =
      name.substr(target_name.size() + 1, name.size() - target_name.size() - 1 - suffix.size());
  return std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::variant<int, std::string> create_replacement(const ReplaceTarget& target, const fs::path& at) {
  // A temporary file left by this process's earlier failure; O_EXCL then
  // makes sure that no link put in its place is followed.
  ::unlink(at.c_str());
  const mode_t bits = target.replaced ? (target.replaced->st_mode & 07777) : 0644;
  const int fd = ::open(at.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, bits & 0777);
  if (fd < 0) return errno_text(errno);
  if (target.replaced) {
    keep_owner(fd, *target.replaced);
    // After the owner: a change of owner clears the set-id bits. Unmasked,
    // so the new file has exactly the bits of the one it replaces.
    if (::fchmod(fd, bits) != 0) {
      const std::string why = errno_text(errno);
      ::close(fd);
      ::unlink(at.c_str());
      return why;
    }
  }
  return fd;
}

std::optional<std::string> move_into_place(const fs::path& temporary, const ReplaceTarget& target) {
  std::string why = flush_path(temporary, O_RDONLY);
  if (struct stat now{}; why.empty() && ::lstat(target.file.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) {
    why = not_a_file(target.file, now.st_mode);
  }
  if (why.empty() && ::rename(temporary.c_str(), target.file.c_str()) != 0) why = errno_text(errno);
  if (!why.empty()) {
    ::unlink(temporary.c_str());
    return why;
  }
  const fs::path folder = target.file.parent_path();
  (void)flush_path(folder.empty() ? fs::path(".") : folder, O_RDONLY | O_DIRECTORY);  // the name is in place either way
  return std::nullopt;
}

std::optional<std::string> replace_file(const fs::path& path, std::string_view bytes) {
  auto found = find_replace_target(path);
  if (auto* why = std::get_if<std::string>(&found)) return *why;
  const auto& target = std::get<ReplaceTarget>(found);
  const fs::path temp = temporary_beside(target.file);
  auto created = create_replacement(target, temp);
  if (auto* why = std::get_if<std::string>(&created)) return *why;
  const int fd = std::get<int>(created);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string why = errno_text(errno);
      ::close(fd);
      ::unlink(temp.c_str());
      return why;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) {
    const std::string why = errno_text(errno);
    ::unlink(temp.c_str());
    return why;
  }
  return move_into_place(temp, target);
}

}  // namespace qm
