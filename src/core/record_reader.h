#pragma once

#include <array>
#include <string>

#include "core/json_read.h"
#include "core/record_shape.h"

namespace qm {

// Reads a described record from the page's argument value: from an object
// (keys visited in byte order, unknown keys skipped, then the first missing
// required field reported) or from an array (one element per field, in
// declared order).
template <Described R>
ReadError read_record(const Json& v, R& out) {
  constexpr std::size_t n = field_count<R>();
  if (v.is_object()) {
    std::array<bool, n> seen{};
    for (const auto& item : v.items()) {
      // Plain references: clang 14, which builds the fuzzers, cannot capture
      // structured bindings in a lambda.
      const auto& key = item.key();
      const auto& value = item.value();
      ReadError err;
      std::size_t i = 0;
      for_each_field<R>([&](const auto& f) {
        if (!seen[i] && !err && f.key == key) {
          err = read_value(value, out.*(f.member));
          seen[i] = true;
        }
        ++i;
      });
      if (err) return err;
    }
    ReadError missing;
    std::size_t i = 0;
    for_each_field<R>([&](const auto& f) {
      if (!missing && field_required(f) && !seen[i]) missing = "missing field `" + std::string(f.key) + "`";
      ++i;
    });
    return missing;
  }
  if (v.is_array()) {
    const std::size_t given = v.size();
    ReadError err;
    std::size_t i = 0;
    for_each_field<R>([&](const auto& f) {
      if (!err && i < given) err = read_value(v[i], out.*(f.member));
      ++i;
    });
    if (err) return err;
    if (given < n) return "invalid length " + std::to_string(given) + ", expected " + record_length_text<R>();
    if (given > n) return "invalid length " + std::to_string(given) + ", expected fewer elements in array";
    return std::nullopt;
  }
  return invalid_type(v, record_type_text<R>());
}

}  // namespace qm
