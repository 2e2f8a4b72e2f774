/*
 * Builds compact JSON in one string and lays out doubles by hand. Keys, values and container
 * openings first go through before_value, which places commas from two pieces of state: a stack
 * with one flag per open container, and a mark that a key was just written. Calls must pair up,
 * since each end pops the flag its begin pushed.
 */
#include "core/json_writer.h"

#include <charconv>
#include <cstdlib>

#include "core/json_string.h"

namespace qm {

std::string format_double(double value) {
  // Shortest round-trip digits from the scientific form, then laid out by hand.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));

  std::string out;
  if (!sci.empty() && sci.front() == '-') {
    out.push_back('-');
    sci.remove_prefix(1);
  }
  const auto e_pos = sci.find('e');
  if (e_pos == std::string_view::npos) return out + std::string(sci);  // inf or nan
  std::string digits;
  for (char c : sci.substr(0, e_pos)) {
    if (c != '.') digits.push_back(c);
  }
  const int exponent = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());
  const double magnitude = value < 0 ? -value : value;

  // 1500 arrives as 1.5e+03: digits 15, exponent 3, so four integer places give 1500.0. 0.00025
  // arrives as 2.5e-04: three zeros after the point, then 25.
  if (magnitude == 0.0 || (magnitude >= 1e-5 && magnitude < 1e16)) {
    if (exponent >= 0) {
      const auto int_len = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= int_len) {
        out += digits + std::string(int_len - digits.size(), '0') + ".0";
      } else {
        out += digits.substr(0, int_len) + "." + digits.substr(int_len);
      }
    } else {
      out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
  } else {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exponent < 0 ? "e-" : "e+";
    // Going through an int drops the padding of to_chars: 1e-07 is written 1e-7.
    out += std::to_string(exponent < 0 ? -exponent : exponent);
  }
  return out;
}

void append_json_string(std::string& out, std::string_view text) {
  append_json_string_to(out, text);
}

void JsonWriter::before_value() {
  // The value right after a key takes no comma, as the key already placed the one for the pair.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  // With no container open, nothing is separated or recorded.
  if (!has_member_.empty()) {
    if (has_member_.back()) out_.push_back(',');
    has_member_.back() = true;
  }
}

void JsonWriter::begin_object() {
  before_value();
  out_.push_back('{');
  has_member_.push_back(false);
}

void JsonWriter::end_object() {
  out_.push_back('}');
  has_member_.pop_back();
}

void JsonWriter::begin_array() {
  before_value();
  out_.push_back('[');
  has_member_.push_back(false);
}

void JsonWriter::end_array() {
  out_.push_back(']');
  has_member_.pop_back();
}

void JsonWriter::key(std::string_view name) {
  before_value();
  append_json_string(out_, name);
  out_.push_back(':');
  after_key_ = true;
}

void JsonWriter::value(std::int64_t v) {
  before_value();
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, res.ptr);
}

void JsonWriter::value(bool v) {
  before_value();
  out_ += v ? "true" : "false";
}

void JsonWriter::value(double v) {
  before_value();
  out_ += format_double(v);
}

void JsonWriter::value(std::string_view v) {
  before_value();
  append_json_string(out_, v);
}

void JsonWriter::null() {
  before_value();
  out_ += "null";
}

void JsonWriter::copy_written(Span span) {
  // Room first, so the text copied from stays where it is.
  out_.reserve(out_.size() + span.size + 1);
  // This may add a comma, which the extra byte reserved above covers. The span holds an offset,
  // not a pointer, so it stays valid when the string moves.
  before_value();
  out_.append(out_.data() + span.offset, span.size);
}

void JsonWriter::raw(std::string_view json) {
  before_value();
  out_ += json;
}

}  // namespace qm
