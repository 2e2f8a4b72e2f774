#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "core/word_scan.h"

namespace qm {

// A JSON string literal appended to any text that has append(pointer, size)
// and push_back: the reply's string, or a long list's cursor into it. Only the
// quote, the backslash and the control characters are escaped.
template <class Out>
void append_json_string_to(Out& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char* const p = text.data();
  const std::size_t n = text.size();
  out.push_back('"');
  std::size_t run_start = 0;
  std::size_t i = 0;
  while (i < n) {
    if (n - i >= 8) {
      const std::uint64_t w = load_word(p + i);
      if (!any_byte_below(w, 0x20) && !any_byte_equal(w, '"') && !any_byte_equal(w, '\\')) {
        i += 8;
        continue;
      }
    }
    // The word (or the short tail) that holds an escape, byte by byte.
    for (const std::size_t stop = std::min(n, i + 8); i < stop; ++i) {
      const auto c = static_cast<unsigned char>(p[i]);
      if (c >= 0x20 && c != '"' && c != '\\') continue;
      // Copy the plain run in one go, then the escape.
      out.append(p + run_start, i - run_start);
      run_start = i + 1;
      switch (c) {
        case '"':
          out.append("\\\"", 2);
          break;
        case '\\':
          out.append("\\\\", 2);
          break;
        case '\b':
          out.append("\\b", 2);
          break;
        case '\t':
          out.append("\\t", 2);
          break;
        case '\n':
          out.append("\\n", 2);
          break;
        case '\f':
          out.append("\\f", 2);
          break;
        case '\r':
          out.append("\\r", 2);
          break;
        default:
          out.append("\\u00", 4);
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xf]);
      }
    }
  }
  out.append(p + run_start, n - run_start);
  out.push_back('"');
}

}  // namespace qm
