#include "host/host_application.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "config/app_config.h"
#include "host/host_internal.h"

namespace qm::host {

namespace {

// The window's class (WM_CLASS) is the program's name, which the desktop
// entry's StartupWMClass names so the running window groups under its
// launcher: the product name in lower case, as the program is installed,
// whatever path started it. Set before GTK starts.
GtkApplication* new_named_application() {
  std::string name(config::kProductName);
  std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  g_set_prgname(name.c_str());
  return gtk_application_new(kAppIdentifier, G_APPLICATION_DEFAULT_FLAGS);
}

}  // namespace

HostApplication::HostApplication(const AppContext& context, DbState& db, Application app, HostHooks hooks)
    : context_(context), db_(db), app_data_(std::move(app)), hooks_(std::move(hooks)), app_(new_named_application()) {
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
  self.window_ = open_main_window(gtk_app, self.context_, self.db_, self.app_data_, self.hooks_);
  g_signal_connect(self.window_->window, "destroy", G_CALLBACK(on_window_destroyed), &self);
}

void HostApplication::on_window_destroyed(GtkWidget*, gpointer data) {
  static_cast<HostApplication*>(data)->closed_ = true;
}

}  // namespace qm::host
