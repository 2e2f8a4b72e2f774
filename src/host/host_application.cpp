#include "host/host_application.h"

#include "host/host_internal.h"

namespace qm::host {

HostApplication::HostApplication(const AppContext& context, DbState& db, Application app, HostHooks hooks)
    : context_(context),
      db_(db),
      app_data_(std::move(app)),
      hooks_(std::move(hooks)),
      app_(gtk_application_new(kAppIdentifier, G_APPLICATION_DEFAULT_FLAGS)) {
  g_signal_connect(app_.get(), "activate", G_CALLBACK(on_activate), this);
}

HostApplication::~HostApplication() {
  g_signal_handlers_disconnect_by_data(app_.get(), this);
}

int HostApplication::run() {
  return g_application_run(G_APPLICATION(app_.get()), 0, nullptr);
}

bool HostApplication::start() {
  GError* error = nullptr;
  if (!g_application_register(G_APPLICATION(app_.get()), nullptr, &error)) {
    g_warning("Cannot register the application: %s", error->message);
    g_error_free(error);
    return false;
  }
  g_application_activate(G_APPLICATION(app_.get()));
  return true;
}

// Runs in the first instance, for its own launch and for every later one.
void HostApplication::on_activate(GtkApplication* gtk_app, gpointer data) {
  auto& self = *static_cast<HostApplication*>(data);
  if (self.window_) {
    if (!self.closed_) gtk_window_present(GTK_WINDOW(self.window_->window));
    return;
  }
  self.window_ = open_main_window(self.context_, self.db_, self.app_data_, self.hooks_);
  gtk_application_add_window(gtk_app, GTK_WINDOW(self.window_->window));
  g_signal_connect(self.window_->window, "destroy", G_CALLBACK(on_window_destroyed), &self);
}

void HostApplication::on_window_destroyed(GtkWidget*, gpointer data) {
  static_cast<HostApplication*>(data)->closed_ = true;
}

}  // namespace qm::host
