#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

using Json = nlohmann::json;

// A failed read of one value: the text that names the problem.
using ReadError = std::optional<std::string>;

// How a value is named in failure texts ("null", "integer `5`", "map", ...).
std::string describe_json(const Json& value);

std::string invalid_type(const Json& found, std::string_view expected);
std::string invalid_value(const Json& found, std::string_view expected);

// One reader per value kind; each gives nothing on success and the failure
// text otherwise. Integers are signed 64-bit and never taken from a number
// with a fraction or exponent.
ReadError read_value(const Json& v, std::int64_t& out);
ReadError read_value(const Json& v, std::string& out);
ReadError read_value(const Json& v, bool& out);
ReadError read_value(const Json& v, double& out);

// An optional kind: null is no value, anything else reads as the inner kind.
template <class T>
ReadError read_value(const Json& v, std::optional<T>& out) {
  if (v.is_null()) {
    out.reset();
    return std::nullopt;
  }
  T inner{};
  if (auto err = read_value(v, inner)) return err;
  out = std::move(inner);
  return std::nullopt;
}

// A list: each element read as the element kind, the first failure reported.
template <class T>
ReadError read_value(const Json& v, std::vector<T>& out) {
  if (!v.is_array()) return invalid_type(v, "a sequence");
  out.clear();
  out.reserve(v.size());
  for (const auto& element : v) {
    T item{};
    if (auto err = read_value(element, item)) return err;
    out.push_back(std::move(item));
  }
  return std::nullopt;
}

}  // namespace qm
