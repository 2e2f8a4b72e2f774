#pragma once

#include <string_view>

namespace qm {

// The text without its leading and trailing characters of the Unicode
// White_Space property (tab to carriage return, space, NEL, no-break space,
// the typographic spaces, line and paragraph separators, ideographic space).
// Bytes that are not valid UTF-8 are never trimmed.
std::string_view trim_unicode_space(std::string_view text);

}  // namespace qm
