#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qm {

// Strict standard Base64: the padded form exactly as an encoder writes it,
// nothing else (no whitespace, no missing or extra '=', no stray bits).
// Gives the bytes, or the fault's description.
std::variant<std::vector<std::uint8_t>, std::string> decode_base64_strict(std::string_view text);

}  // namespace qm
