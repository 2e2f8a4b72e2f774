/*
 * Carries out the commands on the app's settings, saves a PDF that arrives as Base64 text, and
 * opens links outside the app. A settings change is a small edit handed to change_settings, whose
 * result is the reply. Saving a PDF decodes the whole text before the disk is touched. A link must
 * pass a scheme check, then goes to the host's open_link if one is set, otherwise to xdg-open.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "commands/command_frame.h"
#include "commands/families.h"
#include "commands/settings/base64.h"
#include "commands/settings/settings_file.h"
#include "core/file_replace.h"

// POSIX leaves this declaration to the program; it is handed to posix_spawnp so that the child
// gets the same environment.
extern char** environ;

namespace qm {

namespace {

std::string errno_text(int err) {
  return std::error_code(err, std::generic_category()).message();
}

Result<AppSettings> get_app_settings(const CommandRequest& req) {
  return load_settings(req.app);
}

Result<AppSettings> clear_last_opened(const CommandRequest& req) {
  return change_settings(req.app, [](AppSettings& s) { s.last_opened_path.reset(); });
}

Result<AppSettings> remove_recent_project(const CommandRequest& req, const std::string& path) {
  return change_settings(req.app, [&](AppSettings& s) {
    std::erase_if(s.recent_projects, [&](const RecentProject& e) { return e.path == path; });
    // Cleared in the same change, so the last opened path does not go on naming a project just
    // taken off the list.
    if (s.last_opened_path == path) s.last_opened_path.reset();
  });
}

Result<AppSettings> set_ui_zoom(const CommandRequest& req, const std::optional<double>& zoom) {
  return change_settings(req.app, [&](AppSettings& s) {
    if (zoom) {
      // Held between 0.5 and 2.0: 3.0 is stored as 2.0 and 0.1 as 0.5. A call without a zoom
      // clears the stored value instead.
      s.ui_zoom = std::min(std::max(*zoom, 0.5), 2.0);
    } else {
      s.ui_zoom.reset();
    }
  });
}

Result<AppSettings> set_pdf_export_path(const CommandRequest& req, const std::optional<std::string>& path) {
  return change_settings(req.app, [&](AppSettings& s) { s.pdf_export_path = path; });
}

// Written beside the target and renamed over it (file_replace.h): a failed
// save leaves the PDF that was there before.
Status write_pdf(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const auto fail = [](const std::string& why) { return CommandError::message("Failed to write PDF: " + why); };
  // The system takes a C string: a NUL would cut the path and write elsewhere.
  if (path.find('\0') != std::string::npos) return fail("the path holds a NUL byte");
  // The rename would replace a file that may not be written; it stays refused.
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) return fail(errno_text(errno));
  // A view of the decoded bytes, not a copy; it carries its own length, so zero bytes inside the
  // PDF do not end it.
  const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (const auto why = replace_file(path, data)) return fail(*why);
  return ok_status();
}

Status save_pdf_to_path(const CommandRequest&, const std::string& path, const std::string& data) {
  auto decoded = decode_base64_strict(data);
  // The decoder gives either bytes or a fault text, so a string here means nothing was decoded and
  // no file is touched.
  if (const auto* fault = std::get_if<std::string>(&decoded)) {
    return CommandError::message("Invalid base64 PDF data: " + *fault);
  }
  return write_pdf(path, std::get<std::vector<std::uint8_t>>(decoded));
}

// Without a host: xdg-open, started directly (no shell sees the URL) with the
// URL as its one argument; a thread reaps it so no zombie stays behind.
std::optional<std::string> spawn_xdg_open(const std::string& url) {
  // The child receives a C string, which would end at the NUL and open a shortened URL.
  if (url.find('\0') != std::string::npos) return "the URL holds a NUL byte";
  std::string program = "xdg-open";
  // The argument list must end with a null pointer, and its type asks for non-const char*, hence
  // the cast.
  std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ);
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (rc != 0) return errno_text(rc);
  // The pid is captured by value because the thread outlives this call. A wait interrupted by a
  // signal is repeated, and the exit status is dropped: only a failure to start reaches the
  // caller.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return std::nullopt;
}

Status open_external_url(const CommandRequest& req, const std::string& url) {
  const std::string_view u = url;
  if (!u.starts_with("https://") && !u.starts_with("mailto:")) {
    return CommandError::message("refusing to open non-https/mailto URL: " + url);
  }
  // Either way a value is the failure's text, and no value means success.
  const auto failure = req.app.open_link ? req.app.open_link(url) : spawn_xdg_open(url);
  if (failure) return CommandError::message("failed to open URL: " + *failure);
  return ok_status();
}

}  // namespace

std::span<const CommandEntry> settings_commands() {
  using Text = std::string;
  static const CommandEntry entries[] = {
      request_command("get_app_settings", get_app_settings),
      request_command("clear_last_opened", clear_last_opened),
      request_command("remove_recent_project", remove_recent_project, arg<Text>("path")),
      request_command("set_ui_zoom", set_ui_zoom, optional_arg<double>("zoom")),
      request_command("set_pdf_export_path", set_pdf_export_path, optional_arg<Text>("path")),
      request_command("save_pdf_to_path", save_pdf_to_path, arg<Text>("path"), arg<Text>("data")),
      request_command("open_external_url", open_external_url, arg<Text>("url")),
  };
  return entries;
}

}  // namespace qm
