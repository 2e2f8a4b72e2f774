#include "commands/settings/base64.h"

namespace qm {

namespace {
int symbol_value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::string invalid_symbol(unsigned char c, std::size_t offset) {
  return "Invalid symbol " + std::to_string(c) + ", offset " + std::to_string(offset) + ".";
}
}  // namespace

std::variant<std::vector<std::uint8_t>, std::string> decode_base64_strict(std::string_view text) {
  // The data symbols end where the trailing run of '=' begins; a '=' before
  // that, or any byte outside the alphabet, is an invalid symbol.
  std::size_t data_end = text.size();
  while (data_end > 0 && text[data_end - 1] == '=') --data_end;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (i >= data_end) break;
    if (symbol_value(c) < 0) return invalid_symbol(c, i);
  }
  const std::size_t pad = text.size() - data_end;
  if (data_end % 4 == 1) return "Invalid input length: " + std::to_string(data_end);
  if (pad != (4 - data_end % 4) % 4) return std::string("Invalid padding");

  std::vector<std::uint8_t> out;
  out.reserve(data_end / 4 * 3 + 2);
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < data_end; ++i) {
    acc = (acc << 6) | static_cast<std::uint32_t>(symbol_value(static_cast<unsigned char>(text[i])));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
    }
  }
  // Bits left over in the last symbol must be zero, so that each byte
  // string has exactly one accepted text.
  if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) {
    return "Invalid last symbol " + std::to_string(static_cast<unsigned char>(text[data_end - 1])) + ", offset " +
           std::to_string(data_end - 1) + ".";
  }
  return out;
}

}  // namespace qm
