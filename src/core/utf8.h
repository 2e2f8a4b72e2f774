#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qm {

// Whether a text is well-formed UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF.
bool valid_utf8(std::string_view text);

// A stored text as a message may show it: each byte that starts no
// well-formed character becomes U+FFFD, and a text longer than `longest`
// bytes is cut at a character and ends in an ellipsis.
std::string shown_utf8(std::string_view text, std::size_t longest);

}  // namespace qm
