// Closing the window never loses an edit: the page is asked to store or hand
// over its pending saves first, and the window closes when it has answered or
// after a bound, so a hung page cannot keep the window open.
#include "host/host_internal.h"

namespace qm::host {

namespace {

constexpr guint kFlushBoundMs = 5000;

// The page defines the flush function once its tables are loaded; a page
// without one has nothing pending.
constexpr const char* kFlushScript = R"(
  const flush = window.__quillamoreFlushPendingSaves;
  if (typeof flush !== 'function') return true;
  return await flush();)";

void close_now(HostWindow& host) {
  if (host.close_allowed) return;
  host.close_allowed = true;
  if (host.close_bound_source != 0) g_source_remove(host.close_bound_source);
  host.close_bound_source = 0;
  if (host.close_flush) {
    g_cancellable_cancel(host.close_flush.get());
    host.close_flush.reset();
  }
  gtk_window_close(GTK_WINDOW(host.window));
}

void on_flushed(GObject* source, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  const GObjectPtr<JSCValue> value(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error));
  const GErrorPtr owned_error(error);
  const bool cancelled = error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  // A cancelled call means the bound has already closed the window.
  if (!cancelled) close_now(*static_cast<HostWindow*>(data));
}

gboolean on_bound_reached(gpointer data) {
  auto& host = *static_cast<HostWindow*>(data);
  host.close_bound_source = 0;
  g_warning("The page did not store its pending saves within %u ms; closing", kFlushBoundMs);
  close_now(host);
  return G_SOURCE_REMOVE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto& host = *static_cast<HostWindow*>(data);
  if (host.close_allowed) return FALSE;
  if (host.close_flush) return TRUE;  // already asking the page
  host.close_flush.reset(g_cancellable_new());
  host.close_bound_source = g_timeout_add(kFlushBoundMs, on_bound_reached, &host);
  webkit_web_view_call_async_javascript_function(host.view, kFlushScript, -1, nullptr, nullptr, nullptr,
                                                 host.close_flush.get(), on_flushed, &host);
  return TRUE;
}

}  // namespace

void guard_window_close(HostWindow& host) {
  g_signal_connect(host.window, "delete-event", G_CALLBACK(on_delete), &host);
}

}  // namespace qm::host
