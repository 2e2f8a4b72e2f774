#include "core/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace qm {

namespace fs = std::filesystem;

namespace {

std::error_code last_error() {
  return {errno, std::generic_category()};
}

std::error_code flush_path(const fs::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return last_error();
  std::error_code ec;
  if (::fsync(fd) != 0) ec = last_error();
  ::close(fd);
  return ec;
}

}  // namespace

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

std::error_code move_into_place(const fs::path& temporary, const fs::path& target) {
  std::error_code ec = flush_path(temporary, O_RDONLY);
  if (!ec && ::rename(temporary.c_str(), target.c_str()) != 0) ec = last_error();
  if (ec) {
    ::unlink(temporary.c_str());
    return ec;
  }
  const fs::path folder = target.parent_path();
  (void)flush_path(folder.empty() ? fs::path(".") : folder, O_RDONLY | O_DIRECTORY);  // the name is in place either way
  return {};
}

std::error_code replace_file(const fs::path& target, std::string_view bytes) {
  const fs::path temp = temporary_beside(target);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return last_error();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::error_code ec = last_error();
      ::close(fd);
      ::unlink(temp.c_str());
      return ec;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) {
    const std::error_code ec = last_error();
    ::unlink(temp.c_str());
    return ec;
  }
  return move_into_place(temp, target);
}

}  // namespace qm
