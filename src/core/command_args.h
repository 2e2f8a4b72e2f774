#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/command_request.h"
#include "core/json_read.h"

namespace qm {

// Reads a command's arguments by key, in the command's order. After the first
// failure later reads give default values and read nothing, and failure()
// gives the rejection for the call.
class ArgReader {
 public:
  ArgReader(const CommandRequest& request) : request_(request) {}  // NOLINT

  // A required argument: absent is an error, null a wrong type.
  template <class T>
  T required(std::string_view key) {
    T out{};
    if (error_) return out;
    const Json* v = find(key);
    if (v == nullptr) {
      if (!error_) fail(key, "command " + request_.name + " missing required key " + std::string(key));
      return out;
    }
    if (auto err = read_value(*v, out)) fail(key, *err);
    return out;
  }

  // An optional argument: absent and null are both no value.
  template <class T>
  std::optional<T> optional(std::string_view key) {
    std::optional<T> out;
    if (error_) return out;
    const Json* v = find(key);
    if (v == nullptr) return out;
    if (auto err = read_value(*v, out)) fail(key, *err);
    return out;
  }

  // The rejection of the call when an argument failed.
  const std::optional<std::string>& failure() const { return error_; }

 private:
  const Json* find(std::string_view key);
  void fail(std::string_view key, const std::string& text);

  const CommandRequest& request_;
  std::optional<std::string> error_;
};

}  // namespace qm
