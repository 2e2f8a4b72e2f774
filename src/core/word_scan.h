#pragma once

#include <cstdint>
#include <cstring>

namespace qm {

// Eight bytes of a text read as one word, so plain runs are passed over a word
// at a time. The tests below say only whether some byte of the word matches,
// which is all the callers need: they go through a matching word byte by byte.
inline std::uint64_t load_word(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

inline constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

inline bool any_byte_at_or_above_0x80(std::uint64_t w) {
  return (w & kHighBits) != 0;
}

inline bool any_byte_below(std::uint64_t w, unsigned char n) {  // exact for n <= 0x80
  return ((w - kEveryByte * n) & ~w & kHighBits) != 0;
}

inline bool any_byte_equal(std::uint64_t w, unsigned char c) {
  const std::uint64_t x = w ^ (kEveryByte * c);
  return ((x - kEveryByte) & ~x & kHighBits) != 0;
}

}  // namespace qm
