// Well-formed UTF-8 against the broken forms, wherever they fall in a text
// (plain ASCII is passed over in words).
#include "core/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace qm {
namespace {

TEST(Utf8, AcceptsWellFormedAndRejectsBrokenFormsAtEveryPlace) {
  const std::pair<std::string, bool> pieces[] = {
      {"é", true},
      {"衣装", true},
      {"\xF0\x9F\x91\x97", true},  // U+1F457
      {"\x7f", true},
      {"\x80", false},              // a continuation byte alone
      {"\xC3\x28", false},          // a lead byte without its continuation
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xFF", false},
  };
  for (const auto& [piece, valid] : pieces) {
    for (std::size_t at = 0; at <= 17; ++at) {
      const std::string before(at, 'a');
      EXPECT_EQ(valid_utf8(before + piece + std::string(17 - at, 'z')), valid) << "at " << at;
      EXPECT_EQ(valid_utf8(before + piece), valid) << "at the end after " << at;
    }
  }
  // Cut short at the very end of the text.
  for (std::size_t at = 0; at <= 17; ++at) EXPECT_FALSE(valid_utf8(std::string(at, 'a') + "\xE2\x82")) << at;
  EXPECT_TRUE(valid_utf8(""));
}

}  // namespace
}  // namespace qm
