/*
 * Walks JSON text with one position that only moves forward, handing keys, elements and values to
 * the caller on request. Each begin call pushes a flag for the opened object or list; next_key and
 * next_element clear it at the first member and pop it at the closing bracket, so a caller must
 * keep asking until the answer is false. Between two such calls the caller must read exactly one
 * value. False can mean either the end of a container or a fault, and the stored error tells them
 * apart.
 */
#include "core/strict_json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace qm {

namespace {
constexpr int kMaxDepth = 128;  // deeper texts are refused rather than risking the stack

// Exactly the four blanks JSON allows; isspace would also pass a vertical tab or a form feed.
bool is_ws(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Expects a code point up to 0x10FFFF that is no surrogate, which read_string ensures. For example
// 0x20AC takes the three-byte branch and becomes E2 82 AC.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}
}  // namespace

void StrictJsonReader::fail_at(std::size_t index, std::string_view what) {
  if (error_) return;
  // A lone `-` at the end of a one-byte text asks for index 2; without the clamp the loop below
  // would read past the end.
  if (index > text_.size()) index = text_.size();
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < index; ++i) {
    if (text_[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  error_ = std::string(what) + " at line " + std::to_string(line) + " column " + std::to_string(index - line_start);
}

// One past the offending character makes its column count from 1: in `{"a" 1}` the `1` is at index
// 5 and is reported as column 6.
void StrictJsonReader::fail_syntax_at_next(std::string_view what) {
  fail_at(pos_ + 1, what);
}
void StrictJsonReader::fail_here(std::string what) {
  fail_at(pos_, what);
}
void StrictJsonReader::fail_at_key(std::string what) {
  fail_at(key_end_, what);
}

void StrictJsonReader::skip_ws() {
  while (!eof() && is_ws(text_[pos_])) ++pos_;
}

bool StrictJsonReader::next_is(char c) {
  if (error_) return false;
  skip_ws();
  return !eof() && text_[pos_] == c;
}

bool StrictJsonReader::expect_char(char c, std::string_view what) {
  if (error_) return false;
  skip_ws();
  if (eof()) {
    fail_here("EOF while parsing a value");
    return false;
  }
  if (text_[pos_] != c) {
    fail_syntax_at_next(what);
    return false;
  }
  ++pos_;
  return true;
}

bool StrictJsonReader::begin_object() {
  if (!expect_char('{', "expected value")) return false;
  first_member_.push_back(true);
  return true;
}

bool StrictJsonReader::begin_array() {
  if (!expect_char('[', "expected value")) return false;
  first_member_.push_back(true);
  return true;
}

bool StrictJsonReader::next_key(std::string& key) {
  // An empty stack means no container is open, and back() below would be undefined.
  if (error_ || first_member_.empty()) return false;
  skip_ws();
  if (eof()) {
    fail_here("EOF while parsing an object");
    return false;
  }
  if (first_member_.back()) {
    if (text_[pos_] == '}') {
      ++pos_;
      first_member_.pop_back();
      return false;
    }
  } else {
    if (text_[pos_] == '}') {
      ++pos_;
      first_member_.pop_back();
      return false;
    }
    if (text_[pos_] != ',') {
      fail_syntax_at_next("expected `,` or `}`");
      return false;
    }
    ++pos_;
    skip_ws();
    if (eof()) {
      fail_here("EOF while parsing a value");
      return false;
    }
    // A comma promises another member, so `{"a":1,}` fails here at column 8.
    if (text_[pos_] == '}') {
      fail_syntax_at_next("trailing comma");
      return false;
    }
  }
  first_member_.back() = false;
  if (text_[pos_] != '"') {
    fail_syntax_at_next("key must be a string");
    return false;
  }
  if (!read_string(key)) return false;
  // Kept before the colon is passed, since a repeated key is reported only after this call: in
  // `{"a":1,"a":2}` the second key ends at column 10.
  key_end_ = pos_;
  skip_ws();
  if (eof()) {
    fail_here("EOF while parsing an object");
    return false;
  }
  if (text_[pos_] != ':') {
    fail_syntax_at_next("expected `:`");
    return false;
  }
  // The colon is consumed here, so on true the next read is the member's value.
  ++pos_;
  return true;
}

bool StrictJsonReader::next_element() {
  if (error_ || first_member_.empty()) return false;
  skip_ws();
  if (eof()) {
    fail_here("EOF while parsing a list");
    return false;
  }
  // Closes an empty list as well as one whose last element was just read; a `]` after a comma is
  // refused further down.
  if (text_[pos_] == ']') {
    ++pos_;
    first_member_.pop_back();
    return false;
  }
  if (!first_member_.back()) {
    if (text_[pos_] != ',') {
      fail_syntax_at_next("expected `,` or `]`");
      return false;
    }
    ++pos_;
    skip_ws();
    if (eof()) {
      fail_here("EOF while parsing a value");
      return false;
    }
    if (text_[pos_] == ']') {
      fail_syntax_at_next("trailing comma");
      return false;
    }
  }
  first_member_.back() = false;
  return true;
}

bool StrictJsonReader::read_string(std::string& out) {
  if (!expect_char('"', "expected value")) return false;
  out.clear();
  for (;;) {
    if (eof()) {
      fail_here("EOF while parsing a string");
      return false;
    }
    const char c = text_[pos_];
    if (c == '"') {
      ++pos_;
      return true;
    }
    // The cast matters where char is signed: bytes from 0x80 up would be negative and be taken for
    // control characters.
    if (static_cast<unsigned char>(c) < 0x20) {
      fail_syntax_at_next("control character (\\u0000-\\u001F) found while parsing a string");
      return false;
    }
    if (c != '\\') {
      out.push_back(c);
      ++pos_;
      continue;
    }
    ++pos_;
    if (eof()) {
      fail_here("EOF while parsing a string");
      return false;
    }
    const char e = text_[pos_];
    switch (e) {
      case '"':
        out.push_back('"');
        break;
      case '\\':
        out.push_back('\\');
        break;
      case '/':
        out.push_back('/');
        break;
      case 'b':
        out.push_back('\b');
        break;
      case 'f':
        out.push_back('\f');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'u': {
        // Starts with pos_ on the `u` and ends with it on the fourth digit, so the shared step
        // after the switch moves past the whole escape.
        auto hex4 = [&](std::uint32_t& v) {
          if (pos_ + 4 >= text_.size()) {
            fail_at(text_.size(), "EOF while parsing a string");
            return false;
          }
          v = 0;
          for (int k = 1; k <= 4; ++k) {
            const char h = text_[pos_ + static_cast<std::size_t>(k)];
            v <<= 4;
            if (h >= '0' && h <= '9')
              v |= static_cast<std::uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f')
              v |= static_cast<std::uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
              v |= static_cast<std::uint32_t>(h - 'A' + 10);
            else {
              fail_at(pos_ + static_cast<std::size_t>(k) + 1, "invalid escape");
              return false;
            }
          }
          pos_ += 4;
          return true;
        };
        std::uint32_t cp = 0;
        if (!hex4(cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) {
          fail_at(pos_ + 1, "lone leading surrogate in hex escape");
          return false;
        }
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (pos_ + 2 >= text_.size() || text_[pos_ + 1] != '\\' || text_[pos_ + 2] != 'u') {
            fail_at(pos_ + 1, "unexpected end of hex escape");
            return false;
          }
          pos_ += 2;
          std::uint32_t low = 0;
          if (!hex4(low)) return false;
          if (low < 0xDC00 || low > 0xDFFF) {
            fail_at(pos_ + 1, "lone leading surrogate in hex escape");
            return false;
          }
          // Each half gives ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, cp);
        break;
      }
      default:
        fail_syntax_at_next("invalid escape");
        return false;
    }
    ++pos_;
  }
}

bool StrictJsonReader::read_null() {
  Json ignored;
  if (!next_is('n')) {
    fail_invalid_type("unit");
    return false;
  }
  return read_literal("null", nullptr, ignored);
}

// Compares letter by letter so that the fault points at the first wrong one; out is changed only
// when the whole word matches.
bool StrictJsonReader::read_literal(std::string_view word, Json value, Json& out) {
  for (char c : word) {
    if (eof()) {
      fail_here("EOF while parsing a value");
      return false;
    }
    if (text_[pos_] != c) {
      fail_syntax_at_next("expected ident");
      return false;
    }
    ++pos_;
  }
  out = std::move(value);
  return true;
}

// Needs a character at pos_, which read_any_depth has checked. The span is scanned by JSON's
// grammar first and converted afterwards.
bool StrictJsonReader::read_number(Json& out) {
  const std::size_t start = pos_;
  auto digit = [&] { return !eof() && text_[pos_] >= '0' && text_[pos_] <= '9'; };
  bool integral = true;
  if (text_[pos_] == '-') ++pos_;
  if (!digit()) {
    fail_syntax_at_next("invalid number");
    return false;
  }
  if (text_[pos_] == '0') {
    ++pos_;
    // JSON allows no leading zeros, so `0` and `-0` pass and `01` is refused.
    if (digit()) {
      fail_syntax_at_next("invalid number");
      return false;
    }
  } else {
    while (digit()) ++pos_;
  }
  if (!eof() && text_[pos_] == '.') {
    integral = false;
    ++pos_;
    if (!digit()) {
      fail_syntax_at_next("invalid number");
      return false;
    }
    while (digit()) ++pos_;
  }
  if (!eof() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    integral = false;
    ++pos_;
    if (!eof() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    if (!digit()) {
      fail_syntax_at_next("invalid number");
      return false;
    }
    while (digit()) ++pos_;
  }
  const std::string_view literal = text_.substr(start, pos_ - start);
  // Whole numbers take the first exact kind that holds them: 9223372036854775808 is one too large
  // for int64 and becomes uint64, while 18446744073709551616 fits neither and goes on to double.
  // So does a value below the int64 range, since from_chars takes no minus sign for an unsigned
  // type.
  if (integral) {
    std::int64_t i = 0;
    if (auto r = std::from_chars(literal.data(), literal.data() + literal.size(), i); r.ec == std::errc()) {
      out = i;
      return true;
    }
    std::uint64_t u = 0;
    if (auto r = std::from_chars(literal.data(), literal.data() + literal.size(), u); r.ec == std::errc()) {
      out = u;
      return true;
    }
  }
  // The copy gives strtod the terminating zero that a string_view need not have. Overflow such as
  // 1e400 comes back as HUGE_VAL and is refused.
  const double d = std::strtod(std::string(literal).c_str(), nullptr);
  if (d == HUGE_VAL || d == -HUGE_VAL) {
    fail_here("number out of range");
    return false;
  }
  out = d;
  return true;
}

bool StrictJsonReader::read_any(Json& out) {
  return read_any_depth(out, 0);
}

bool StrictJsonReader::read_any_depth(Json& out, int depth) {
  if (error_) return false;
  skip_ws();
  if (eof()) {
    fail_here("EOF while parsing a value");
    return false;
  }
  const char c = text_[pos_];
  if (c == '{' || c == '[') {
    // Depth counts from the value read_any was called on, so 128 containers may nest and the 129th
    // is refused.
    if (depth >= kMaxDepth) {
      fail_syntax_at_next("recursion limit exceeded");
      return false;
    }
  }
  switch (c) {
    case 'n':
      return read_literal("null", nullptr, out);
    case 't':
      return read_literal("true", true, out);
    case 'f':
      return read_literal("false", false, out);
    case '"': {
      std::string s;
      if (!read_string(s)) return false;
      out = std::move(s);
      return true;
    }
    case '{': {
      begin_object();
      out = Json::object();
      std::string key;
      while (next_key(key)) {
        Json member;
        if (!read_any_depth(member, depth + 1)) return false;
        out[key] = std::move(member);
      }
      return !error_;
    }
    case '[': {
      begin_array();
      out = Json::array();
      while (next_element()) {
        Json element;
        if (!read_any_depth(element, depth + 1)) return false;
        out.push_back(std::move(element));
      }
      return !error_;
    }
    default:
      if (c == '-' || (c >= '0' && c <= '9')) return read_number(out);
      fail_syntax_at_next("expected value");
      return false;
  }
}

void StrictJsonReader::fail_invalid_type(std::string_view expected) {
  if (error_) return;
  skip_ws();
  // A list or object is named from its bracket alone, so the fault stands just before it, while a
  // scalar is read first and the fault stands just after it: at the start of the text, `[1]` gives
  // column 0 and `true` column 4.
  if (!eof() && (text_[pos_] == '{' || text_[pos_] == '[')) {
    fail_here("invalid type: " + std::string(text_[pos_] == '{' ? "map" : "sequence") + ", expected " +
              std::string(expected));
    return;
  }
  Json found;
  // A malformed value has already stored its own fault, which is kept instead of the type message.
  if (!read_any(found)) return;
  fail_here(invalid_type(found, expected));
}

bool StrictJsonReader::expect_end() {
  if (error_) return false;
  skip_ws();
  if (!eof()) {
    fail_syntax_at_next("trailing characters");
    return false;
  }
  return true;
}

}  // namespace qm
