// The compact writer's escaping and the shortest float text.
#include "core/json_writer.h"

#include <gtest/gtest.h>

#include <limits>

namespace qm {
namespace {

// Compares complete output of the three parts that make JSON text: append_json_string for one
// string, format_double for one number, and JsonWriter, which nests values and sets the commas.
// append_json_string adds to the end of a buffer, so this helper gives it an empty one and returns
// just the quoted text.
std::string json_quoted(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

TEST(JsonString, EscapesOnlyQuoteBackslashAndControls) {
  // The strings with an explicit length matter for the NUL byte: built from a bare char pointer,
  // that string would end before it and be empty.
  const std::pair<std::string, std::string> cases[] = {
      {"a\"b", R"("a\"b")"},
      {"a\\b", R"("a\\b")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\x01", 1), R"("\u0001")"},
      {std::string("\x1f", 1), R"("\u001f")"},
      {std::string("\0", 1), R"("\u0000")"},
      {"\x7f", "\"\x7f\""},
      {"/ Kostüm – 衣装", "\"/ Kostüm – 衣装\""},
      {"", R"("")"},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(json_quoted(text), json);
}

// Plain runs are copied in words; an escape may fall anywhere in or across one.
TEST(JsonString, EscapesAtEveryPlaceInALongText) {
  // Besides bytes that need an escape, the list has their neighbours, which must stay plain: the
  // blank follows \x1f, ! and # surround the quote, and [ and ] surround the backslash.
  const std::pair<std::string, std::string> escapes[] = {{"\"", R"(\")"},
                                                         {"\\", R"(\\)"},
                                                         {"\n", R"(\n)"},
                                                         {std::string("\0", 1), R"(\u0000)"},
                                                         {"\x1f", R"(\u001f)"},
                                                         {"\x7f", "\x7f"},
                                                         {"é", "é"},
                                                         {"\x20", " "},
                                                         {"!#[]", "!#[]"},
                                                         {"é\"\x01", R"(é\"\u0001)"}};
  for (const auto& [raw, escaped] : escapes) {
    // The padding adds up to 20 bytes, so the first escape starts at each offset from 0 to 20,
    // while the second one sits at the very end of the text.
    for (std::size_t at = 0; at <= 20; ++at) {
      const std::string before(at, 'a');
      const std::string after(20 - at, 'z');
      EXPECT_EQ(json_quoted(before + raw + after + raw), "\"" + before + escaped + after + escaped + "\"")
          << "at " << at << " of " << escaped;
    }
  }
}

TEST(FormatDouble, ShortestRoundTripWithPlainAndExponentForms) {
  // The pairs around each switch of form fix its place: 0.00001 is plain and 0.000009 is not;
  // 9999999999999998.0 is plain and 1e16 is not. Plain whole numbers keep ".0", and a positive
  // exponent carries a plus sign.
  const std::pair<double, const char*> cases[] = {
      {1.0, "1.0"},
      {1.5, "1.5"},
      {3.0, "3.0"},
      {-2.5, "-2.5"},
      {0.0, "0.0"},
      {0.1, "0.1"},
      {1.2000000000000002, "1.2000000000000002"},
      {0.00001, "0.00001"},
      {0.000009, "9e-6"},
      {1.5e-7, "1.5e-7"},
      {1e-7, "1e-7"},
      {9999999999999998.0, "9999999999999998.0"},
      {1e16, "1e+16"},
      {1.2345678901234568e20, "1.2345678901234568e+20"},
      {123456.789, "123456.789"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(format_double(value), text) << text;
}

TEST(JsonWriter, NestsWithCommasAndNoWhitespace) {
  JsonWriter w;
  w.begin_object();
  w.field("a", std::int64_t{1});
  w.key("b");
  w.begin_array();
  w.value(true);
  w.null();
  // Empty containers after other values: a comma belongs before each of them and none inside.
  w.begin_object();
  w.end_object();
  w.begin_array();
  w.end_array();
  w.end_array();
  // An empty optional is written as null; its key is not left out.
  w.field("c", std::optional<std::string>{});
  // The smallest value has no positive counterpart in 64 bits, so it can't be written by negating
  // it first.
  w.field("min", std::numeric_limits<std::int64_t>::min());
  w.field("max", std::numeric_limits<std::int64_t>::max());
  w.end_object();
  EXPECT_EQ(w.text(), R"({"a":1,"b":[true,null,{},[]],"c":null,"min":-9223372036854775808,"max":9223372036854775807})");
}

}  // namespace
}  // namespace qm
