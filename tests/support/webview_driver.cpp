/*
 * Drives a WebKitGTK view from native code on the thread that runs the GLib main loop. Waiting
 * never blocks that loop: script evaluation and reloads start an asynchronous WebKit operation,
 * then pump the default context through spin_until until a callback sets a flag. Key and wheel
 * input is built as GDK events and handed straight to GTK's dispatcher. The clock helpers are
 * independent of the view and place process start on the wall-clock scale.
 */
#include "webview_driver.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace qm::webview_driver {

bool spin_until(const std::function<bool()>& done, int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    // The condition is tested before the deadline, so even a zero timeout checks it once.
    if (std::chrono::steady_clock::now() > end) return false;
    g_main_context_iteration(nullptr, FALSE);
    // Iteration is non-blocking, so an idle loop sleeps half a millisecond instead of burning a
    // core.
    if (!g_main_context_pending(nullptr)) g_usleep(500);
  }
  return true;
}

namespace {

// Owned jointly by the waiting caller and the pending callback, so whichever finishes last frees
// it.
struct EvalState {
  bool done = false;
  std::string result;
};

void on_evaluated(GObject* source, GAsyncResult* res, gpointer data) {
  // The call's own reference: a call that timed out may still settle later.
  std::unique_ptr<std::shared_ptr<EvalState>> held(static_cast<std::shared_ptr<EvalState>*>(data));
  EvalState& state = **held;
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), res, &error);
  if (value != nullptr) {
    gchar* text = jsc_value_to_string(value);
    state.result = text != nullptr ? text : "null";
    g_free(text);
    g_object_unref(value);
  } else {
    state.result = std::string("<error: ") + (error ? error->message : "?") + ">";
    if (error) g_error_free(error);
  }
  state.done = true;
}

}  // namespace

std::string eval_in_page(WebKitWebView* view, const std::string& body, int timeout_ms) {
  auto state = std::make_shared<EvalState>();
  webkit_web_view_call_async_javascript_function(
      view, ("return JSON.stringify(await (async () => {" + body + "})()) ?? 'null';").c_str(), -1, nullptr, nullptr,
      nullptr, nullptr, on_evaluated, std::make_unique<std::shared_ptr<EvalState>>(state).release());
  if (!spin_until([&] { return state->done; }, timeout_ms)) return "<timeout>";
  return std::move(state->result);
}

void reload_and_wait(WebKitWebView* view, int timeout_ms) {
  bool reloaded = false;
  const gulong handler =
      g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer d) {
                         if (e == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(d) = true;
                       }),
                       &reloaded);
  webkit_web_view_reload(view);
  spin_until([&] { return reloaded; }, timeout_ms);
  // The handler holds the address of a local, so it must go before returning, on timeout too.
  g_signal_handler_disconnect(view, handler);
}

void send_key(GtkWidget* widget, guint keyval, GdkModifierType mods) {
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    // gdk_event_free drops a reference to the window, so the event needs its own. The widget must
    // be realized to have one.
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

void send_wheel(GtkWidget* widget, double x, double y, int notches) {
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  // The sign picks the direction and the magnitude the count: -3 sends three up events, 0 sends
  // none.
  for (int i = 0; i < std::abs(notches); ++i) {
    GdkEvent* event = gdk_event_new(GDK_SCROLL);
    event->scroll.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
    event->scroll.send_event = TRUE;
    event->scroll.time = GDK_CURRENT_TIME;
    event->scroll.x = x;
    event->scroll.y = y;
    event->scroll.direction = notches > 0 ? GDK_SCROLL_DOWN : GDK_SCROLL_UP;
    gdk_event_set_device(event, gdk_seat_get_pointer(seat));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
}

double wall_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

double process_start_wall_ms() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name in field 2 may contain spaces or parentheses, so counting starts at the last
  // ')'. Twenty steps then reach the space before field 22, the start time in clock ticks since
  // boot.
  std::size_t pos = text.rfind(')');
  for (int field = 2; field < 22 && pos != std::string::npos; ++field) pos = text.find(' ', pos + 1);
  const double start_ticks = std::strtod(text.c_str() + pos + 1, nullptr);
  timespec boot{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  const double since_boot_ms = static_cast<double>(boot.tv_sec) * 1e3 + static_cast<double>(boot.tv_nsec) / 1e6;
  // At 100 ticks per second, 5000 ticks is 50000 ms after boot; with 60000 ms of uptime, the
  // process started 10000 ms ago.
  return wall_ms() - (since_boot_ms - start_ticks * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK)));
}

}  // namespace qm::webview_driver
