#include "core/json_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "core/word_scan.h"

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
    out += std::to_string(exponent < 0 ? -exponent : exponent);
  }
  return out;
}

void append_json_string(std::string& out, std::string_view text) {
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
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\f':
          out += "\\f";
          break;
        case '\r':
          out += "\\r";
          break;
        default:
          out += "\\u00";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xf]);
      }
    }
  }
  out.append(p + run_start, n - run_start);
  out.push_back('"');
}

void JsonWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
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
  before_value();
  out_.append(out_.data() + span.offset, span.size);
}

void JsonWriter::raw(std::string_view json) {
  before_value();
  out_ += json;
}

}  // namespace qm
