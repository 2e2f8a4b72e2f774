#pragma once

// Drives the program's real webview from outside the page, for the host test
// and the window benchmarks: the main loop spun until a condition holds,
// script run in the page, real key and wheel events, and the process's start time.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace qm::webview_driver {

// Spins the main loop until done() holds or the timeout passes; says which.
bool spin_until(const std::function<bool()>& done, int timeout_ms);

// Runs an async function body in the page and gives its result as JSON text
// ("null" for none), "<error: ...>" when it throws, "<timeout>" when it does
// not settle in time.
std::string eval_in_page(WebKitWebView* view, const std::string& body, int timeout_ms = 5000);

// Reloads the page and returns once the new document has finished loading.
void reload_and_wait(WebKitWebView* view, int timeout_ms);

// A real key press and release on the widget, as the keyboard would send it.
void send_key(GtkWidget* widget, guint keyval, GdkModifierType mods);

// Real turns of the mouse wheel over the widget at (x, y) in its window: `notches` steps down, or up when negative.
void send_wheel(GtkWidget* widget, double x, double y, int notches);

// Milliseconds of wall-clock time now, and when the kernel started this process.
double wall_ms();
double process_start_wall_ms();

}  // namespace qm::webview_driver
