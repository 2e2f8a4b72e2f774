#pragma once

#include <gtk/gtk.h>

#include "core/application.h"
#include "host/app_context.h"
#include "host/glib_ptr.h"
#include "host/host_window.h"

namespace qm {
class DbState;
}

namespace qm::host {

// The program as the one instance of its identifier on the session bus: the
// first launch opens the window "main", a later launch presents that window
// and ends, so two windows never work on the same files.
class HostApplication {
 public:
  HostApplication(const AppContext& context, DbState& db, Application app, HostHooks hooks = {});
  HostApplication(const HostApplication&) = delete;
  HostApplication& operator=(const HostApplication&) = delete;
  ~HostApplication();

  // Runs the event loop until the window has closed; gives the exit status.
  int run();

  // For tests that turn the main loop themselves: registers on the bus and
  // activates. False when the registration failed.
  bool start();

  GtkApplication* gtk() const { return app_.get(); }
  // The main window; null before the first activation.
  HostWindow* window() const { return window_.get(); }
  bool window_closed() const { return closed_; }

 private:
  static void on_activate(GtkApplication* gtk_app, gpointer data);
  static void on_window_destroyed(GtkWidget* widget, gpointer data);

  const AppContext& context_;
  DbState& db_;
  Application app_data_;
  HostHooks hooks_;
  GObjectPtr<GtkApplication> app_;
  HostWindowPtr window_;
  bool closed_ = false;
};

}  // namespace qm::host
