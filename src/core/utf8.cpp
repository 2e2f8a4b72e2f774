#include "core/utf8.h"

#include <cstddef>
#include <cstdint>

#include "core/word_scan.h"

namespace qm {

namespace {

// The length of the well-formed character that starts at s[i], or 0 when
// none does there.
std::size_t character_length(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  std::uint32_t cp = 0;
  if (b0 < 0x80) {
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0Fu;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07u;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3Fu);
  }
  // Overlong forms, surrogates and code points above U+10FFFF are not UTF-8.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return 0;
  }
  return len;
}

}  // namespace

bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    // Plain ASCII, the common case, a word at a time.
    if (s.size() - i >= 8 && !any_byte_at_or_above_0x80(load_word(s.data() + i))) {
      i += 8;
      continue;
    }
    const std::size_t len = character_length(s, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string shown_utf8(std::string_view s, std::size_t longest) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t len = character_length(s, i);
    const std::string_view piece = len == 0 ? kReplacement : s.substr(i, len);
    if (out.size() + piece.size() > longest) return out + "\xE2\x80\xA6";  // U+2026, the text goes on
    out += piece;
    i += len == 0 ? 1 : len;
  }
  return out;
}

}  // namespace qm
