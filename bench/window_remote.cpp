// The program's real window (or, with --bare, a bare WebKitGTK window) under
// the control of bench/window_bench.mjs: once the page's document is
// committed it prints one line `@@ready {...}`, then reads one JSON request a
// line on its standard input and answers each with one line `@@ {...}` on its
// standard output (other output, such as the engine's warnings, has no mark).
//
// Requests ({"op": ..., ...}):
//   eval {body, timeout_ms}   runs an async function body in the page, answers {value} (its result as JSON text)
//   key {name, ctrl}          a real GDK key press and release on the webview (name as gdk_keyval_from_name)
//   clipboard {text}          puts text on the GTK clipboard
//   reload                    reloads the page and answers once it has loaded
//   next_save {path}          answers the next file dialog by choosing path
//   memory                    the web process's size: {now, peak} (MB), peak since the last `memory_reset`
//   memory_reset              starts a new peak
//   draws                     the times (ms) the webview was drawn on the window since the last `draws`,
//                             and the web processes' processor time so far: {draws, cpu_ms}
//   replay {path, data_dir, calls: [{cmd, args}]}
//                             runs the calls back to back through the dispatch on a connection of its own to
//                             path, with data_dir as the application's folder:
//                             {ms, calls, failed, first_error, by_command: {cmd: {calls, ms}}}
//   quit
#include <gtk/gtk.h>
#include <time.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "assets/embedded_assets.h"
#include "core/app_data_dir.h"
#include "core/envelope.h"
#include "core/json_read.h"
#include "core/malloc_arenas.h"
#include "core/reply_memory.h"
#include "db/db_state.h"
#include "host/app_context.h"
#include "host/host_application.h"
#include "host/host_internal.h"
#include "webview_driver.h"

namespace {

using qm::webview_driver::process_start_wall_ms;
using qm::webview_driver::send_key;
using qm::webview_driver::spin_until;
using qm::webview_driver::wall_ms;

std::string eval(WebKitWebView* view, const std::string& body, int timeout_ms) {
  return qm::webview_driver::eval_in_page(view, body, timeout_ms);
}

void answer(const qm::Json& reply) {
  std::printf("@@ %s\n", reply.dump().c_str());
  std::fflush(stdout);
}

// The engine's web processes: this process's descendants named WebKitWebProcess.
std::vector<pid_t> web_processes() {
  std::vector<pid_t> family{getpid()};
  std::vector<pid_t> web;
  for (std::size_t i = 0; i < family.size(); ++i) {
    std::ifstream children("/proc/" + std::to_string(family[i]) + "/task/" + std::to_string(family[i]) + "/children");
    for (pid_t child = 0; children >> child;) family.push_back(child);
    if (i == 0) continue;
    std::ifstream comm("/proc/" + std::to_string(family[i]) + "/comm");
    std::string name;
    if (std::getline(comm, name) && name.rfind("WebKitWebProces", 0) == 0) web.push_back(family[i]);
  }
  return web;
}

// The resident size of the web processes, in MB: the largest now.
double web_process_mb() {
  double largest = 0;
  for (const pid_t pid : web_processes()) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmRSS:", 0) == 0) largest = std::max(largest, std::strtod(line.c_str() + 6, nullptr) / 1024);
  }
  return largest;
}

// The processor time the web processes have used (user and system), in ms.
double web_process_cpu_ms() {
  double ticks = 0;
  for (const pid_t pid : web_processes()) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The fields after the command's name, which may hold spaces, in parentheses.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 15 && fields >> field; ++i)
      if (i == 14 || i == 15) ticks += std::strtod(field.c_str(), nullptr);
  }
  return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Remote {
  WebKitWebView* view = nullptr;
  GtkWidget* window = nullptr;
  std::optional<std::string> next_save;
  double peak_mb = 0;
  // When GTK drew the webview: the frames the window showed, whatever the page's own frame callbacks say.
  std::vector<double> draws;
  bool quit = false;
};

// Chooses the queued path in a file dialog as soon as one shows.
gboolean answer_dialogs(gpointer data) {
  auto* remote = static_cast<Remote*>(data);
  if (!remote->next_save) return G_SOURCE_CONTINUE;
  GList* tops = gtk_window_list_toplevels();
  for (GList* it = tops; it != nullptr; it = it->next) {
    if (GTK_IS_FILE_CHOOSER_DIALOG(it->data) && gtk_widget_get_visible(GTK_WIDGET(it->data))) {
      const std::filesystem::path path(*remote->next_save);
      auto* chooser = GTK_FILE_CHOOSER(it->data);
      // The dialog takes a folder in a later turn of the loop: it is answered
      // once it names the path chosen.
      gchar* chosen = gtk_file_chooser_get_filename(chooser);
      const bool ready = chosen != nullptr && path == chosen;
      g_free(chosen);
      if (!ready) {
        gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
        gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
        break;
      }
      gtk_dialog_response(GTK_DIALOG(it->data), GTK_RESPONSE_ACCEPT);
      std::fprintf(stderr, "window_remote: chose %s in the dialog \"%s\"\n", path.c_str(),
                   gtk_window_get_title(GTK_WINDOW(it->data)));
      remote->next_save.reset();
      break;
    }
  }
  g_list_free(tops);
  return G_SOURCE_CONTINUE;
}

gboolean sample_memory(gpointer data) {
  auto* remote = static_cast<Remote*>(data);
  remote->peak_mb = std::max(remote->peak_mb, web_process_mb());
  return G_SOURCE_CONTINUE;
}

bool settled_ok(const std::string& envelope) {
  return envelope.rfind(R"({"ok":)", 0) == 0;
}

// The backend's own cost of calls the page made: run back to back, without
// the page or the bridge, on a copy of the project as it was before them,
// so each call meets the rows (and makes the ids) it met in the window.
qm::Json replay(const qm::Json& request) {
  const qm::Application app{request.value("data_dir", "")};
  qm::DbState db;
  const std::string opened =
      qm::run_call_envelope("open_project", qm::Json{{"path", request.value("path", "")}}, app, db);
  if (!settled_ok(opened)) return {{"error", opened}};
  const qm::Json calls = request.value("calls", qm::Json::array());
  int failed = 0;
  std::string first_error;
  // Where the time goes: each command's count and total time.
  qm::Json by_command = qm::Json::object();
  const auto start = std::chrono::steady_clock::now();
  for (const qm::Json& call : calls) {
    const std::string name = call.value("cmd", "");
    const auto call_start = std::chrono::steady_clock::now();
    const std::string reply = qm::run_call_envelope(name, call.value("args", qm::Json::object()), app, db);
    const double call_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - call_start).count();
    qm::Json& entry = by_command[name];
    if (!entry.is_object()) entry = {{"calls", 0}, {"ms", 0.0}};
    entry["calls"] = entry["calls"].get<int>() + 1;
    entry["ms"] = entry["ms"].get<double>() + call_ms;
    if (!settled_ok(reply) && failed++ == 0) first_error = reply;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  qm::run_call_envelope("close_project", qm::Json::object(), app, db);
  return {{"ms", ms},
          {"calls", calls.size()},
          {"failed", failed},
          {"first_error", first_error},
          {"by_command", by_command}};
}

void reload_and_wait(WebKitWebView* view) {
  qm::webview_driver::reload_and_wait(view, 60000);
}

void serve(Remote& remote, const std::string& line) {
  const qm::Json request = qm::Json::parse(line, nullptr, false);
  const std::string op = request.is_object() ? request.value("op", "") : "";
  if (op == "eval") {
    answer({{"value", eval(remote.view, request.value("body", ""), request.value("timeout_ms", 60000))}});
  } else if (op == "key") {
    gtk_window_present(GTK_WINDOW(remote.window));
    gtk_widget_grab_focus(GTK_WIDGET(remote.view));
    const guint keyval = gdk_keyval_from_name(request.value("name", "").c_str());
    send_key(GTK_WIDGET(remote.view), keyval, request.value("ctrl", false) ? GDK_CONTROL_MASK : GdkModifierType{});
    answer({{"keyval", keyval}});
  } else if (op == "clipboard") {
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), request.value("text", "").c_str(), -1);
    answer(qm::Json::object());
  } else if (op == "reload") {
    reload_and_wait(remote.view);
    answer(qm::Json::object());
  } else if (op == "next_save") {
    remote.next_save = request.value("path", "");
    answer(qm::Json::object());
  } else if (op == "memory") {
    sample_memory(&remote);
    answer({{"now", web_process_mb()}, {"peak", remote.peak_mb}});
  } else if (op == "memory_reset") {
    remote.peak_mb = web_process_mb();
    answer({{"now", remote.peak_mb}});
  } else if (op == "draws") {
    answer({{"draws", remote.draws}, {"cpu_ms", web_process_cpu_ms()}});
    remote.draws.clear();
  } else if (op == "replay") {
    answer(replay(request));
  } else if (op == "quit") {
    remote.quit = true;
    answer(qm::Json::object());
  } else {
    answer({{"error", "unknown request: " + line}});
  }
}

// Reads the requests from standard input while the main loop turns; each one
// is served to its end (its own waits turn the loop) before the next is read.
gboolean on_input(GIOChannel* channel, GIOCondition condition, gpointer data) {
  auto* remote = static_cast<Remote*>(data);
  if ((condition & G_IO_IN) != 0) {
    gchar* text = nullptr;
    gsize length = 0;
    if (g_io_channel_read_line(channel, &text, &length, nullptr, nullptr) == G_IO_STATUS_NORMAL && text != nullptr) {
      std::string line(text, length);
      g_free(text);
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      if (!line.empty()) serve(*remote, line);
      return G_SOURCE_CONTINUE;
    }
    g_free(text);
  }
  remote->quit = true;
  return G_SOURCE_REMOVE;
}

void wait_for_commit(WebKitWebView* view) {
  bool committed = false;
  const gulong handler =
      g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer d) {
                         if (e == WEBKIT_LOAD_COMMITTED) *static_cast<bool*>(d) = true;
                       }),
                       &committed);
  spin_until([&] { return committed; }, 60000);
  g_signal_handler_disconnect(view, handler);
}

// A plain window with a webview and a short page, as small as WebKitGTK
// allows: the floor of a start-up.
constexpr const char* kBarePage =
    "<!doctype html><html><body style=\"font:14px sans-serif\"><h1>Quillamore</h1><p>A bare window.</p></body></html>";

int serve_until_quit(Remote& remote, double started) {
  wait_for_commit(remote.view);
  std::printf("@@ready %s\n", qm::Json({{"process_start", started}}).dump().c_str());
  std::fflush(stdout);
  GIOChannel* input = g_io_channel_unix_new(STDIN_FILENO);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_input, &remote);
  g_timeout_add(100, answer_dialogs, &remote);
  g_timeout_add(100, sample_memory, &remote);
  g_signal_connect_after(remote.view, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer data) -> gboolean {
                           static_cast<Remote*>(data)->draws.push_back(wall_ms());
                           return FALSE;
                         }),
                         &remote);
  while (!remote.quit) g_main_context_iteration(nullptr, TRUE);
  g_io_channel_unref(input);
  std::fflush(stdout);
  std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  // As the program's own main does, before any thread is started, so the
  // figures are the program's own.
  qm::limit_malloc_arenas_where_composited();
  qm::keep_reply_memory();
  const double started = process_start_wall_ms();
  const bool bare = argc > 1 && std::string(argv[1]) == "--bare";
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "window_remote: no display\n");
    return 2;
  }
  Remote remote;
  if (bare) {
    remote.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(remote.window), 1280, 800);
    remote.view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    gtk_container_add(GTK_CONTAINER(remote.window), GTK_WIDGET(remote.view));
    gtk_widget_show_all(remote.window);
    webkit_web_view_load_html(remote.view, kBarePage, "about:blank");
    return serve_until_quit(remote, started);
  }
  qm::DbState db;
  const qm::host::AppContext context = qm::host::build_app_context(qm::assets::embedded_assets());
  qm::host::HostApplication application(context, db, qm::Application{qm::app_data_dir_from_environment()});
  if (!application.start()) {
    std::fprintf(stderr, "window_remote: the application cannot register\n");
    return 2;
  }
  remote.view = application.window()->view;
  remote.window = application.window()->window;
  return serve_until_quit(remote, started);
}
