#pragma once

#include <string>
#include <string_view>

namespace qm {

// A file-name-safe copy of a text: each of < > : " / \ | ? * becomes '_';
// every other character is kept.
std::string sanitize_file_name(std::string_view text);

}  // namespace qm
