#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// Shortest text that reads back as the same double: plain with at least one
// fraction digit for magnitudes in [1e-5, 1e16), exponent form otherwise.
std::string format_double(double value);

// Appends a JSON string literal. Only the quote, the backslash and the control
// characters are escaped; everything else, U+007F and non-ASCII included, is
// written as its bytes.
void append_json_string(std::string& out, std::string_view text);

// Compact JSON writer: no whitespace anywhere, commas placed by nesting level.
class JsonWriter {
 public:
  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  void key(std::string_view name);

  void value(std::int64_t v);
  void value(int v) { value(static_cast<std::int64_t>(v)); }
  void value(bool v);
  void value(double v);
  void value(std::string_view v);
  void value(const std::string& v) { value(std::string_view(v)); }
  void value(const char* v) { value(std::string_view(v)); }
  void null();
  // Appends text that is already valid compact JSON.
  void raw(std::string_view json);
  // The text itself, for one value the caller appends as valid compact JSON
  // (a long list written straight from its rows).
  std::string& raw_value() {
    before_value();
    return out_;
  }

  template <class T>
  void value(const std::optional<T>& v) {
    if (v)
      value(*v);
    else
      null();
  }
  template <class T>
  void field(std::string_view name, const T& v) {
    key(name);
    value(v);
  }

  void reserve(std::size_t bytes) { out_.reserve(bytes); }
  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void before_value();
  std::string out_;
  std::vector<bool> has_member_;  // one entry per open container
  bool after_key_ = false;
};

}  // namespace qm
