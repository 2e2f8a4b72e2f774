#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/application.h"
#include "core/json_read.h"

namespace qm {

class DbState;

// The arguments of a call: a parsed JSON value, or raw bytes when the page
// sent a binary payload.
using CommandArgs = std::variant<Json, std::vector<std::uint8_t>>;

// One call from the page as the dispatch receives it.
struct CommandRequest {
  std::string name;
  CommandArgs args;
  const Application& app;
  DbState& db;
};

// How one handled call is settled: resolved with a JSON text, or rejected
// with a JSON value (here as its compact text).
struct CommandReply {
  bool ok = true;
  std::string json;

  static CommandReply resolve(std::string text) { return {true, std::move(text)}; }
  static CommandReply reject(std::string value) { return {false, std::move(value)}; }
};

}  // namespace qm
