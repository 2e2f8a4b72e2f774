// One start of the real window, timed from inside: where the time goes from
// the process's start to the first painted page and to the first screen a
// user can work in (the dashboard, or the reopened project's scene table).
// Usage: startup_probe                one start; prints its figures in ms
//        startup_probe --prepare N    makes a project of N scenes that the
//                                     following starts reopen
// Run under a display (bench/startup_bench.mjs does it, five starts).
#include <gtk/gtk.h>
#include <time.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "assets/asset_serving.h"
#include "assets/embedded_assets.h"
#include "core/app_data_dir.h"
#include "core/envelope.h"
#include "db/db_state.h"
#include "host/app_context.h"
#include "host/host_application.h"
#include "host/host_internal.h"
#include "webview_driver.h"

namespace {

using qm::webview_driver::process_start_wall_ms;
using qm::webview_driver::spin_until;
using qm::webview_driver::wall_ms;

std::string eval(WebKitWebView* view, const std::string& body) {
  struct State {
    bool done = false;
    std::string result;
  } state;
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* res, gpointer data) {
        auto* st = static_cast<State*>(data);
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), res, nullptr);
        if (value != nullptr) {
          gchar* text = jsc_value_to_string(value);
          st->result = text != nullptr ? text : "";
          g_free(text);
          g_object_unref(value);
        }
        st->done = true;
      },
      &state);
  spin_until([&] { return state.done; }, 30000);
  return state.result;
}

// Marks, in the page's own clock, when the script first rendered in place of
// the document's loading screen, when the project's screen first showed, when
// the first working screen showed, and each call to the host with its answer.
constexpr const char* kObserver = R"(
  const marks = window.__startupMarks = {observedAt: performance.now(), rendered: null, shell: null, screen: null, calls: []};
  let shown;
  // The probe waits on this promise instead of asking the page again and again,
  // which would take the page's main thread from the start it measures.
  Object.defineProperty(marks, 'shown', {value: new Promise((resolve) => { shown = resolve; }), enumerable: false});
  const frame = (name) => requestAnimationFrame(() => {
    marks[name] = performance.now();
    if (name === 'screen') shown();
  });
  const ipc = window.webkit.messageHandlers.ipc;
  const post = ipc.postMessage.bind(ipc);
  ipc.postMessage = (message) => {
    const call = {cmd: JSON.parse(message).cmd, sent: performance.now(), answered: null};
    marks.calls.push(call);
    const answer = post(message);
    answer.then(() => { call.answered = performance.now(); });
    return answer;
  };
  const look = () => {
    const root = document.getElementById('root');
    if (marks.rendered === null && root && root.childElementCount > 0 && !root.querySelector('[data-boot-loading]')) {
      marks.rendered = -1; frame('rendered');
    }
    if (marks.shell === null && document.querySelector('[data-screen="project"]')) { marks.shell = -1; frame('shell'); }
    const ready = document.querySelector('[data-screen="dashboard"]') ||
        (document.querySelector('[data-screen="project"]') && document.querySelector('[role="row"][data-index]'));
    if (marks.screen === null && ready) { marks.screen = -1; frame('screen'); }
  };
  new MutationObserver(look).observe(document, {childList: true, subtree: true});
  look();
  return 1;)";

// The custom scheme's responses get no resource timing entries in WebKit, so
// the figures are the navigation's own and the marks above.
constexpr const char* kFigures = R"(
  const nav = performance.getEntriesByType('navigation')[0] ?? {};
  const paint = performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? null;
  const pageMarks = Object.fromEntries(performance.getEntriesByType('mark').map((m) => [m.name, m.startTime]));
  return JSON.stringify({origin: performance.timeOrigin, html: nav.responseEnd, dcl: nav.domContentLoadedEventStart,
      paint, pageMarks, ...window.__startupMarks});)";

// Median time to unpack the files the page loads at start.
double asset_unpack_ms(const qm::host::AppContext& context) {
  std::vector<double> runs;
  for (int run = 0; run < 5; ++run) {
    const auto begin = std::chrono::steady_clock::now();
    for (const auto& entry : context.assets) {
      const std::string key(entry.key);
      if (key == "/index.html" || key.ends_with(".js") || key.ends_with(".css")) {
        (void)qm::assets::serve_asset(context.assets, key);
      }
    }
    runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
  }
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

int prepare(int scenes) {
  qm::DbState db;
  const qm::Application app{qm::app_data_dir_from_environment()};
  const std::string path = (app.data_dir.parent_path() / "Season.db").string();
  std::filesystem::create_directories(app.data_dir);
  std::printf("%s\n", qm::run_call_envelope("create_project", {{"path", path}, {"title", "Season"}}, app, db).c_str());
  for (int i = 0; i < scenes; ++i) {
    qm::run_call_envelope("insert_scene_after", {{"afterId", nullptr}}, app, db);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--prepare") return prepare(std::atoi(argv[2]));
  const double started = process_start_wall_ms();
  const double main_entered = wall_ms();
  if (!gtk_init_check(nullptr, nullptr)) return 2;
  const double gtk_ready = wall_ms();
  qm::DbState db;
  const qm::host::AppContext context = qm::host::build_app_context(qm::assets::embedded_assets());
  qm::host::HostApplication application(context, db, qm::Application{qm::app_data_dir_from_environment()});
  g_application_register(G_APPLICATION(application.gtk()), nullptr, nullptr);
  const double registered = wall_ms();
  if (!application.start()) return 2;
  const double window_ready = wall_ms();
  WebKitWebView* view = application.window()->view;
  bool committed = false;
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer d) {
                     if (e == WEBKIT_LOAD_COMMITTED) *static_cast<bool*>(d) = true;
                   }),
                   &committed);
  spin_until([&] { return committed; }, 30000);
  eval(view, kObserver);
  eval(view, "await window.__startupMarks.shown; return 1;");
  const std::string figures = eval(view, kFigures);
  std::printf("process_start=%.0f window_ready=%.1f unpack=%.2f main=%.1f gtk=%.1f registered=%.1f page=%s\n", started,
              window_ready - started, asset_unpack_ms(context), main_entered - started, gtk_ready - started,
              registered - started, figures.c_str());
  std::fflush(stdout);
  std::_Exit(0);
}
