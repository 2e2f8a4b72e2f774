#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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
  // A key already quoted and followed by its colon.
  void quoted_key(std::string_view quoted) {
    before_value();
    out_ += quoted;
    after_key_ = true;
  }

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

  // A value that one text holds many times (the same character in every
  // scene): `write` writes it the first time it is met at `record`, and its
  // text is copied after. A value's text does not depend on where it stands.
  template <class T, class Write>
  void referenced(const T& record, Write&& write) {
    // By kind as well as place: a record and its first member share an address.
    const Place place{&record, &kind_tag<T>};
    if (const auto it = written_.find(place); it != written_.end()) {
      copy_written(it->second);
      return;
    }
    const std::size_t start = out_.size();
    std::forward<Write>(write)();
    const std::size_t begin = start < out_.size() && out_[start] == ',' ? start + 1 : start;
    written_.emplace(place, Span{begin, out_.size() - begin});
  }

  void reserve(std::size_t bytes) { out_.reserve(bytes); }
  const std::string& text() const { return out_; }
  std::string take() {
    written_.clear();
    return std::move(out_);
  }

 private:
  struct Span {
    std::size_t offset;
    std::size_t size;
  };
  template <class T>
  static constexpr char kind_tag = 0;
  struct Place {
    const void* record;
    const char* kind;
    bool operator==(const Place&) const = default;
  };
  struct PlaceHash {
    std::size_t operator()(const Place& p) const {
      return std::hash<const void*>()(p.record) ^ (std::hash<const void*>()(p.kind) << 1);
    }
  };
  void before_value();
  void copy_written(Span span);
  std::string out_;
  std::vector<bool> has_member_;  // one entry per open container
  bool after_key_ = false;
  std::unordered_map<Place, Span, PlaceHash> written_;
};

}  // namespace qm
