#pragma once

#include <string>
#include <string_view>

namespace qm::host {

// A fresh random key for this launch: 32 bytes as hexadecimal text.
std::string make_bridge_key();

// Compares in time independent of where the texts differ.
bool keys_match(std::string_view expected, std::string_view given);

// The document-start script that hands the key to the page as a frozen,
// non-writable global.
std::string bridge_key_script(std::string_view key);

}  // namespace qm::host
