#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_read.h"
#include "core/utf8.h"

namespace qm {

// A pull reader over JSON text for files we read straight from disk or from
// the database. Unlike a parsed DOM it sees keys in the order written, so a
// record reader can refuse a repeated field, and it knows where reading
// stopped, so faults read "{} at line {} column {}". The first fault sticks;
// every call after it does nothing and fails.
class StrictJsonReader {
 public:
  explicit StrictJsonReader(std::string_view text) : text_(text) {}

  // Whether the next value (after whitespace) starts with c.
  bool next_is(char c);
  bool next_is_null() { return next_is('n'); }

  // Consumes `{` and reports whether another member follows (then its key
  // has been read into `key`, and the colon is still ahead). Call
  // begin_object once, then next_key until it gives false.
  bool begin_object();
  bool next_key(std::string& key);
  bool begin_array();
  bool next_element();

  bool read_string(std::string& out);
  bool read_null();
  // Reads any value; objects keep their last repeated key. Used to skip
  // values and to describe values of the wrong type.
  bool read_any(Json& out);

  // Faults. The *_here forms name the position where reading now stands.
  void fail_syntax_at_next(std::string_view what);  // the offending next char
  void fail_here(std::string what);
  // At the end of the key that next_key read last (a repeated field).
  void fail_at_key(std::string what);
  // Reads the unexpected value (or, for a list or an object, only looks at
  // its bracket) and fails with "invalid type: {}, expected {}".
  void fail_invalid_type(std::string_view expected);

  // Only whitespace may follow the top value.
  bool expect_end();

  bool failed() const { return error_.has_value(); }
  // "{} at line {} column {}".
  const std::optional<std::string>& error() const { return error_; }

 private:
  void skip_ws();
  bool eof() const { return pos_ >= text_.size(); }
  void fail_at(std::size_t index, std::string_view what);
  bool expect_char(char c, std::string_view what);
  bool read_number(Json& out);
  bool read_literal(std::string_view word, Json value, Json& out);
  bool read_any_depth(Json& out, int depth);

  std::string_view text_;
  std::size_t pos_ = 0;
  std::vector<bool> first_member_;  // per open object or list being iterated
  std::size_t key_end_ = 0;
  std::optional<std::string> error_;
};

}  // namespace qm
