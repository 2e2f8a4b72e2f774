#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/application.h"
#include "core/json_read.h"
#include "host/app_context.h"

namespace qm {
class DbState;
}

namespace qm::host {

// Ways for tests to stand in for the user at the host's own dialogs. The
// program itself never sets them.
struct HostHooks {
  // Answers a dialog operation (its name and arguments) in place of the user;
  // no value shows the real dialog.
  std::function<std::optional<Json>(const std::string& operation, const Json& args)> answer_dialog;
};

class HostWindow;
struct HostWindowDeleter {
  void operator()(HostWindow* w) const;
};
using HostWindowPtr = std::unique_ptr<HostWindow, HostWindowDeleter>;

// Creates the window "main" of the application owner with its webview showing
// the page from the asset table; the window lives until it is closed.
HostWindowPtr open_main_window(GtkApplication* owner, const AppContext& context, DbState& db, Application app,
                               HostHooks hooks = {});

}  // namespace qm::host
