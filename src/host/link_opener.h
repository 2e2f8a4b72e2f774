#pragma once

#include <optional>
#include <string>

namespace qm::host {

// Hands a link to the desktop's handler for it; the failure's description
// when no handler took it.
std::optional<std::string> open_link_on_desktop(const std::string& uri);

}  // namespace qm::host
