/*
 * Launches the desktop's default handler for a URI and turns GLib's error into optional text,
 * where no value means success.
 */
#include "host/link_opener.h"

#include <gio/gio.h>

#include "host/glib_ptr.h"

namespace qm::host {

std::optional<std::string> open_link_on_desktop(const std::string& uri) {
  GError* raw = nullptr;
  const bool ok = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw) != FALSE;
  GErrorPtr error(raw);
  if (ok) return std::nullopt;
  return error ? std::string(error->message) : std::string("no handler for the link");
}

}  // namespace qm::host
