/*
 * Draws a launch key from the random device as hex text, compares two keys without an early exit
 * at the first difference, and builds the script that carries the key to the page.
 */
#include "host/bridge_key.h"

#include <random>

#include "core/json_writer.h"

namespace qm::host {

std::string make_bridge_key() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device device;  // the kernel's random source
  std::string key;
  for (int i = 0; i < 8; ++i) {
    const auto word = device();
    for (int b = 0; b < 4; ++b) {
      // Takes the low byte first and its high half before its low half: the word 0x12ab34cd
      // appends "cd34ab12".
      const auto byte = (word >> (8 * b)) & 0xffu;
      key.push_back(kHex[byte >> 4]);
      key.push_back(kHex[byte & 0xf]);
    }
  }
  return key;
}

bool keys_match(std::string_view expected, std::string_view given) {
  if (expected.size() != given.size()) return false;
  unsigned diff = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // A differing byte sets bits in diff that no later byte can clear.
    diff |= static_cast<unsigned char>(expected[i]) ^ static_cast<unsigned char>(given[i]);
  }
  return diff == 0;
}

std::string bridge_key_script(std::string_view key) {
  std::string quoted;
  append_json_string(quoted, key);
  return "Object.defineProperty(window, '__QUILLAMORE__', {value: Object.freeze({key: " + quoted +
         "}), writable: false, configurable: false, enumerable: false});";
}

}  // namespace qm::host
