#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/json_read.h"

namespace qm {

// One field of a record as the page sends it: its key, whether it must be
// present, and how its value is read into the record.
template <class R>
struct FieldSpec {
  std::string_view name;
  bool required;
  std::function<ReadError(const Json&, R&)> read;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// A field is required exactly when its member is not optional.
template <class R, class T>
FieldSpec<R> field(std::string_view name, T R::*member) {
  return {name, !IsOptional<T>::value, [member](const Json& v, R& r) { return read_value(v, r.*member); }};
}

// How a record names itself in failure texts.
struct RecordNames {
  std::string_view type_text;    // "struct SceneInput"
  std::string_view length_text;  // "struct SceneInput with 16 elements"
};

// Reads a record from an object (keys visited in byte order, unknown keys
// skipped, then the first missing required field reported) or from an array
// (one element per field, in declared order).
template <class R>
ReadError read_record(const Json& v, R& out, const RecordNames& names, std::span<const FieldSpec<R>> fields) {
  if (v.is_object()) {
    std::vector<bool> seen(fields.size(), false);
    for (const auto& [key, value] : v.items()) {
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name != key) continue;
        if (auto err = fields[i].read(value, out)) return err;
        seen[i] = true;
        break;
      }
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].required && !seen[i]) return "missing field `" + std::string(fields[i].name) + "`";
    }
    return std::nullopt;
  }
  if (v.is_array()) {
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < fields.size() && i < n; ++i) {
      if (auto err = fields[i].read(v[i], out)) return err;
    }
    if (n < fields.size())
      return "invalid length " + std::to_string(n) + ", expected " + std::string(names.length_text);
    if (n > fields.size()) return "invalid length " + std::to_string(n) + ", expected fewer elements in array";
    return std::nullopt;
  }
  return invalid_type(v, names.type_text);
}

}  // namespace qm
