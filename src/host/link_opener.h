#pragma once

#include <string>

namespace qm::host {

// Hands a link to the desktop's handler for it; false when none took it.
bool open_link_on_desktop(const std::string& uri);

}  // namespace qm::host
