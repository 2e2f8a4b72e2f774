#include "host/link_opener.h"

#include <gio/gio.h>

#include "host/glib_ptr.h"

namespace qm::host {

bool open_link_on_desktop(const std::string& uri) {
  GError* raw = nullptr;
  const bool ok = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw) != FALSE;
  GErrorPtr error(raw);
  if (!ok && error) g_warning("Cannot open link: %s", error->message);
  return ok;
}

}  // namespace qm::host
