#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "commands/families.h"
#include "commands/settings/base64.h"
#include "commands/settings/settings_file.h"

extern char** environ;

namespace qm {

namespace {

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

CommandReply get_app_settings(const CommandRequest& req) { return reply_with(load_settings(req.app)); }

CommandReply clear_last_opened(const CommandRequest& req) {
  return reply_with(change_settings(req.app, [](AppSettings& s) { s.last_opened_path.reset(); }));
}

CommandReply remove_recent_project(const CommandRequest& req) {
  ArgReader args(req);
  auto path = args.required<std::string>("path");
  QM_ARGS_OR_REJECT(args);
  return reply_with(change_settings(req.app, [&](AppSettings& s) {
    std::erase_if(s.recent_projects, [&](const RecentProject& e) { return e.path == path; });
    if (s.last_opened_path == path) s.last_opened_path.reset();
  }));
}

CommandReply set_ui_zoom(const CommandRequest& req) {
  ArgReader args(req);
  auto zoom = args.optional<double>("zoom");
  QM_ARGS_OR_REJECT(args);
  return reply_with(change_settings(req.app, [&](AppSettings& s) {
    if (zoom) {
      s.ui_zoom = std::min(std::max(*zoom, 0.5), 2.0);
    } else {
      s.ui_zoom.reset();
    }
  }));
}

CommandReply set_pdf_export_path(const CommandRequest& req) {
  ArgReader args(req);
  auto path = args.optional<std::string>("path");
  QM_ARGS_OR_REJECT(args);
  return reply_with(change_settings(req.app, [&](AppSettings& s) { s.pdf_export_path = path; }));
}

Status write_pdf(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const auto fail = [](const std::string& why) { return CommandError::message("Failed to write PDF: " + why); };
  // The system takes a C string: a NUL would cut the path and write elsewhere.
  if (path.find('\0') != std::string::npos) return fail("the path holds a NUL byte");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(errno_text(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return fail(errno_text(err));
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) return fail(errno_text(errno));
  return ok_status();
}

CommandReply save_pdf_to_path(const CommandRequest& req) {
  ArgReader args(req);
  auto path = args.required<std::string>("path");
  auto data = args.required<std::string>("data");
  QM_ARGS_OR_REJECT(args);
  auto decoded = decode_base64_strict(data);
  if (const auto* fault = std::get_if<std::string>(&decoded)) {
    return error_to_reply(CommandError::message("Invalid base64 PDF data: " + *fault));
  }
  return reply_with(write_pdf(path, std::get<std::vector<std::uint8_t>>(decoded)));
}

// Without a host: xdg-open, started directly (no shell sees the URL) with the
// URL as its one argument; a thread reaps it so no zombie stays behind.
std::optional<std::string> spawn_xdg_open(const std::string& url) {
  if (url.find('\0') != std::string::npos) return "the URL holds a NUL byte";
  std::string program = "xdg-open";
  std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ);
  if (rc != 0) return errno_text(rc);
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return std::nullopt;
}

CommandReply open_external_url(const CommandRequest& req) {
  ArgReader args(req);
  auto url = args.required<std::string>("url");
  QM_ARGS_OR_REJECT(args);
  const std::string_view u = url;
  if (!u.starts_with("https://") && !u.starts_with("mailto:")) {
    return error_to_reply(CommandError::message("refusing to open non-https/mailto URL: " + url));
  }
  const auto failure = req.app.open_link ? req.app.open_link(url) : spawn_xdg_open(url);
  if (failure) return error_to_reply(CommandError::message("failed to open URL: " + *failure));
  return reply_with(ok_status());
}

const CommandEntry kSettingsCommands[] = {
    {"get_app_settings", get_app_settings},
    {"clear_last_opened", clear_last_opened},
    {"remove_recent_project", remove_recent_project},
    {"set_ui_zoom", set_ui_zoom},
    {"set_pdf_export_path", set_pdf_export_path},
    {"save_pdf_to_path", save_pdf_to_path},
    {"open_external_url", open_external_url},
};

}  // namespace

std::span<const CommandEntry> settings_commands() { return kSettingsCommands; }

}  // namespace qm
