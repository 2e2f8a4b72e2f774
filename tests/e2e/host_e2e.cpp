// The real program's window under a display server: the page loads from the
// embedded table, calls travel through the real bridge, calls without the
// launch key stay unanswered, and the zoom keys reach the page.
// Usage: host_e2e [snapshot.png]      the first run
//        host_e2e --second-run        a later run on the same data folder
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "assets/embedded_assets.h"
#include "core/app_data_dir.h"
#include "core/json_read.h"
#include "db/db_state.h"
#include "host/app_context.h"
#include "host/host_internal.h"
#include "host/host_window.h"

namespace {

using Clock = std::chrono::steady_clock;
int failures = 0;

void check(bool ok, const std::string& what, const std::string& detail = {}) {
  std::printf("%s %s%s%s\n", ok ? "ok  " : "FAIL", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
  if (!ok) ++failures;
}

// Spins the main loop until done() or the timeout.
bool spin_until(const std::function<bool()>& done, int timeout_ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (Clock::now() > end) return false;
    g_main_context_iteration(nullptr, FALSE);
    if (!g_main_context_pending(nullptr)) g_usleep(1000);
  }
  return true;
}

// Runs an async function body in the page and gives its result as JSON text.
std::string eval(WebKitWebView* view, const std::string& body, int timeout_ms = 5000) {
  struct State {
    bool done = false;
    std::string result;
  } state;
  webkit_web_view_call_async_javascript_function(
      view, ("return JSON.stringify(await (async () => {" + body + "})());").c_str(), -1, nullptr, nullptr, nullptr,
      nullptr,
      [](GObject* source, GAsyncResult* res, gpointer data) {
        auto* st = static_cast<State*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), res, &error);
        if (value != nullptr) {
          gchar* text = jsc_value_to_string(value);
          st->result = text != nullptr ? text : "";
          g_free(text);
          g_object_unref(value);
        } else {
          st->result = std::string("<error: ") + (error ? error->message : "?") + ">";
          if (error) g_error_free(error);
        }
        st->done = true;
      },
      &state);
  if (!spin_until([&] { return state.done; }, timeout_ms)) return "<timeout>";
  return state.result;
}

void send_key(GtkWidget* widget, guint keyval, GdkModifierType mods) {
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.state = mods;
    event->key.keyval = keyval;
    GdkKeymapKey* keys = nullptr;
    gint n = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys, &n) &&
        n > 0) {
      event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
      event->key.group = static_cast<guint8>(keys[0].group);
    }
    g_free(keys);
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
}

std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

int main(int argc, char** argv) {
  const auto started = Clock::now();
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "host_e2e: no display\n");
    return 2;
  }
  qm::DbState db;
  const qm::host::AppContext context = qm::host::build_app_context(qm::assets::embedded_assets());
  const qm::Application app{qm::app_data_dir_from_environment()};
  auto host = qm::host::open_main_window(context, db, app);
  WebKitWebView* view = host->view;
  const bool second_run = argc > 1 && std::string(argv[1]) == "--second-run";

  bool loaded = false;
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer d) {
                     if (e == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(d) = true;
                   }),
                   &loaded);
  check(spin_until([&] { return loaded; }, 20000), "page loads from the embedded table");
  // First paint: the page's script has rendered into the root and a frame
  // has been drawn.
  const std::string painted = eval(view, R"(
      const root = document.getElementById('root');
      for (let i = 0; i < 500 && root && root.childElementCount === 0; i++) {
        await new Promise(r => setTimeout(r, 10));
      }
      await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));
      return root?.childElementCount ?? -1;)");
  const auto first_paint_ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
  check(painted != "0" && painted != "-1" && painted.rfind("<", 0) != 0, "the page's script rendered", painted);
  std::printf("time from start to first paint: %lld ms\n", static_cast<long long>(first_paint_ms));
  const auto totals = qm::assets::embedded_asset_totals();
  std::printf("asset table: %zu files, %zu bytes stored, %zu bytes unpacked\n", totals.files, totals.stored_bytes,
              totals.unpacked_bytes);

  if (second_run) {
    // What the page stored in the first run is still there.
    const std::string stored = eval(view, "return [localStorage.getItem('language'), localStorage.getItem('theme')];");
    check(stored == R"(["de","dark"])", "web storage survives a restart", stored);
    const std::string shown = eval(view, R"(
        for (let i = 0; i < 300 && !document.body.innerText.includes('Projekt'); i++) await new Promise(r => setTimeout(r, 10));
        return [document.body.innerText.includes('Öffne ein bestehendes Projekt'),
                document.documentElement.classList.contains('dark')];)");
    check(shown == "[true,true]", "the stored language and theme are in force", shown);
    std::fflush(stdout);
    std::_Exit(failures == 0 ? 0 : 1);
  }

  check(eval(view, "return location.href;") == "\"app://localhost/index.html\"", "page origin",
        eval(view, "return location.href;"));
  const std::string script_src = eval(view, "return document.querySelector('script[type=module]')?.src ?? '';");
  check(script_src.find("app://localhost/assets/") != std::string::npos, "module script served under /assets/",
        script_src);

  // A call with the key travels through the bridge and back.
  const std::string call = R"(
      const env = await window.webkit.messageHandlers.ipc.postMessage(
          JSON.stringify({key: window.__QUILLAMORE__.key, cmd: 'no_such_command', args: {}}));
      return env;)";
  check(eval(view, call) == R"("{\"err\":\"Command no_such_command not found\"}")", "a call travels the bridge",
        eval(view, call));
  const std::string settings = eval(view, R"(
      return await window.webkit.messageHandlers.ipc.postMessage(
          JSON.stringify({key: window.__QUILLAMORE__.key, cmd: 'get_app_settings', args: {}}));)");
  check(settings.find("\\\"ok\\\":{") != std::string::npos || settings.find("not found") != std::string::npos,
        "a command answers through the bridge", settings);
  const std::string refused = eval(view, R"(
      return await window.webkit.messageHandlers.ipc.postMessage(
          JSON.stringify({key: window.__QUILLAMORE__.key, cmd: 'plugin:fs.read_file', args: {}}));)");
  check(refused == R"("{\"err\":\"Command plugin:fs.read_file not allowed by ACL\"}")", "ungranted host operation",
        refused);

  // The key cannot be replaced by the page.
  check(
      eval(view, "try { window.__QUILLAMORE__ = {key: 'x'}; } catch (e) {} return window.__QUILLAMORE__.key.length;") ==
          "64",
      "the launch key is frozen");

  // Without the key (or with a wrong one) there is no answer at all.
  const std::string silent = eval(view, R"(
      const answer = window.webkit.messageHandlers.ipc.postMessage(
          JSON.stringify({key: 'wrong', cmd: 'get_app_settings', args: {}})).then(() => 'answered', () => 'rejected');
      const bare = window.webkit.messageHandlers.ipc.postMessage(
          JSON.stringify({cmd: 'get_app_settings', args: {}})).then(() => 'answered', () => 'rejected');
      const late = new Promise(r => setTimeout(() => r('silent'), 700));
      return [await Promise.race([answer, late]), await Promise.race([bare, late])];)");
  check(silent == R"(["silent","silent"])", "calls without the key get no answer", silent);

  // Ctrl and "=" reach the page, which zooms the webview and stores the zoom.
  const double zoom_before = webkit_web_view_get_zoom_level(view);
  gtk_window_present(GTK_WINDOW(host->window));
  gtk_widget_grab_focus(GTK_WIDGET(view));
  send_key(GTK_WIDGET(view), GDK_KEY_equal, GDK_CONTROL_MASK);
  spin_until([&] { return webkit_web_view_get_zoom_level(view) != zoom_before; }, 3000);
  const double zoom_after = webkit_web_view_get_zoom_level(view);
  check(zoom_after > zoom_before + 0.05 && zoom_after < zoom_before + 0.15, "Ctrl+= zooms by one step",
        std::to_string(zoom_before) + " -> " + std::to_string(zoom_after));
  const auto settings_file = app.data_dir / "settings.json";
  spin_until([&] { return read_text(settings_file).find("\"ui_zoom\": 1.1") != std::string::npos; }, 3000);
  check(read_text(settings_file).find("\"ui_zoom\": 1.1") != std::string::npos, "the zoom is stored",
        read_text(settings_file));

  // A real file dialog opens from a call and its cancel answers null.
  webkit_web_view_evaluate_javascript(view, R"(
      window.__dialogAnswer = 'pending';
      window.webkit.messageHandlers.ipc.postMessage(JSON.stringify({key: window.__QUILLAMORE__.key,
          cmd: 'plugin:dialog.open', args: {title: 'Open Project', multiple: false, directory: false,
          filters: [{name: 'Quillamore Project', extensions: ['db']}]}})).then(e => { window.__dialogAnswer = e; });)",
                                      -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  GtkWidget* chooser = nullptr;
  spin_until(
      [&] {
        GList* tops = gtk_window_list_toplevels();
        for (GList* it = tops; it != nullptr; it = it->next) {
          if (GTK_IS_FILE_CHOOSER_DIALOG(it->data) && gtk_widget_get_visible(GTK_WIDGET(it->data))) {
            chooser = GTK_WIDGET(it->data);
          }
        }
        g_list_free(tops);
        return chooser != nullptr;
      },
      5000);
  check(chooser != nullptr, "plugin:dialog.open shows a file dialog");
  if (chooser != nullptr) {
    check(std::string(gtk_window_get_title(GTK_WINDOW(chooser))) == "Open Project", "the dialog has the page's title");
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
    const std::string answer = eval(view, R"(
        for (let i = 0; i < 300 && window.__dialogAnswer === 'pending'; i++) await new Promise(r => setTimeout(r, 10));
        return window.__dialogAnswer;)");
    check(answer == R"("{\"ok\":null}")", "a cancelled dialog answers null", answer);
  }

  // The clipboard is writable from the page without a user gesture.
  const std::string clip = eval(view, "await navigator.clipboard.writeText('Kostüm 12A'); return 'written';");
  check(clip == "\"written\"", "the page writes the clipboard", clip);

  // window.print() goes through WebKitGTK's printing; here to a PDF file
  // instead of the dialog a user sees.
  const auto pdf = app.data_dir / "printed.pdf";
  static std::string pdf_uri;
  pdf_uri = "file://" + pdf.string();
  g_signal_connect(view, "print", G_CALLBACK(+[](WebKitWebView*, WebKitPrintOperation* op, gpointer) -> gboolean {
                     GtkPrintSettings* settings = gtk_print_settings_new();
                     gtk_print_settings_set_printer(settings, "Print to File");
                     gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, pdf_uri.c_str());
                     gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
                     webkit_print_operation_set_print_settings(op, settings);
                     g_object_unref(settings);
                     webkit_print_operation_print(op);
                     return TRUE;
                   }),
                   nullptr);
  const std::string printed = eval(view, R"(
      let after = false;
      addEventListener('afterprint', () => { after = true; }, {once: true});
      window.print();
      return 'asked';)");
  spin_until([&] { return read_text(pdf).rfind("%PDF", 0) == 0; }, 10000);
  check(read_text(pdf).rfind("%PDF", 0) == 0, "window.print() prints", printed);

  eval(view, "localStorage.setItem('language', 'de'); localStorage.setItem('theme', 'dark'); return 1;");

  if (argc > 1) {
    struct Snap {
      bool done = false;
      cairo_surface_t* surface = nullptr;
    } snap;
    webkit_web_view_get_snapshot(
        view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* source, GAsyncResult* res, gpointer data) {
          auto* s = static_cast<Snap*>(data);
          s->surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), res, nullptr);
          s->done = true;
        },
        &snap);
    spin_until([&] { return snap.done; }, 5000);
    if (snap.surface != nullptr) {
      cairo_surface_write_to_png(snap.surface, argv[1]);
      cairo_surface_destroy(snap.surface);
    }
  }
  std::printf("%s\n", failures == 0 ? "all host checks passed" : "host checks failed");
  std::fflush(stdout);
  std::_Exit(failures == 0 ? 0 : 1);
}
