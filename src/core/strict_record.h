/*
 * Overloads of read_strict, chosen by the type of the target, check the next value's first
 * character and then either read it or record a type fault. Lists, optionals and records call
 * read_strict again for what they hold, so one call on a record works down through nested ones. A
 * target may be partly filled when a read fails.
 */
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/record_shape.h"
#include "core/strict_json.h"

namespace qm {

// Reading described records from stored text with StrictJsonReader: exact
// kinds, a repeated field refused, unknown fields skipped, then the first
// missing required field reported. Each reader gives false once the reader
// has failed; the fault and its place are in the reader.

inline bool read_strict(StrictJsonReader& r, std::string& out) {
  if (!r.next_is('"')) {
    r.fail_invalid_type("a string");
    return false;
  }
  return r.read_string(out);
}

inline bool read_strict(StrictJsonReader& r, bool& out) {
  if (!r.next_is('t') && !r.next_is('f')) {
    r.fail_invalid_type("a boolean");
    return false;
  }
  Json value;
  if (!r.read_any(value)) return false;
  out = value.get<bool>();
  return true;
}

inline bool read_strict(StrictJsonReader& r, double& out) {
  // A number can begin only with `-` or a digit. Whole numbers are accepted too, so `3` gives 3.0.
  const bool number_ahead = r.next_is('-') || [&] {
    for (char c = '0'; c <= '9'; ++c) {
      if (r.next_is(c)) return true;
    }
    return false;
  }();
  if (!number_ahead) {
    r.fail_invalid_type("f64");
    return false;
  }
  Json value;
  if (!r.read_any(value)) return false;
  out = value.get<double>();
  return true;
}

template <class T>
bool read_strict(StrictJsonReader& r, std::optional<T>& out) {
  if (r.next_is_null()) {
    out.reset();
    return r.read_null();
  }
  T inner{};
  if (!read_strict(r, inner)) return false;
  out = std::move(inner);
  return true;
}

template <Described R>
bool read_strict(StrictJsonReader& r, R& out);

template <class T>
bool read_strict(StrictJsonReader& r, std::vector<T>& out) {
  if (!r.next_is('[')) {
    r.fail_invalid_type("a sequence");
    return false;
  }
  r.begin_array();
  out.clear();
  while (r.next_element()) {
    T item{};
    if (!read_strict(r, item)) return false;
    out.push_back(std::move(item));
  }
  return !r.failed();
}

template <Described R>
bool read_strict(StrictJsonReader& r, R& out) {
  if (!r.next_is('{')) {
    r.fail_invalid_type(record_type_text<R>());
    return false;
  }
  r.begin_object();
  // One flag per field, indexed by i, which counts on for every field, matched or not, so that
  // both passes over the fields agree on the numbering.
  std::array<bool, field_count<R>()> seen{};
  std::string key;
  while (r.next_key(key)) {
    bool known = false;
    std::size_t i = 0;
    for_each_field<R>([&](const auto& f) {
      if (!known && f.key == key) {
        known = true;
        if (seen[i]) {
          r.fail_at_key("duplicate field `" + key + "`");
        } else {
          seen[i] = true;
          // The result is dropped here because the check of r.failed() after the pass catches a
          // fault.
          read_strict(r, out.*(f.member));
        }
      }
      ++i;
    });
    if (!known) {
      Json skipped;
      r.read_any(skipped);
    }
    if (r.failed()) return false;
  }
  if (r.failed()) return false;
  std::size_t i = 0;
  for_each_field<R>([&](const auto& f) {
    // An absent field that is not required keeps the value out came with. The position is already
    // past the `}`, so for `{}` the fault names column 2.
    if (!r.failed() && field_required(f) && !seen[i]) r.fail_here("missing field `" + std::string(f.key) + "`");
    ++i;
  });
  return !r.failed();
}

}  // namespace qm
