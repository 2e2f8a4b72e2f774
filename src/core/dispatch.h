#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_args.h"
#include "core/command_request.h"
#include "core/records_json.h"
#include "core/result.h"

namespace qm {

// A command reads its arguments and settles the call; commands/command_frame.h
// builds these from declarations.
using CommandFn = std::function<CommandReply(const CommandRequest&)>;

struct CommandEntry {
  std::string_view name;
  CommandFn run;
};

// Runs the command the request names; no value when no command has that name
// (the caller then rejects with command_not_found).
std::optional<CommandReply> dispatch_command(CommandRequest request);
// The same over a given index.
std::optional<CommandReply> dispatch_in(std::span<const CommandEntry> index, CommandRequest request);

// Every command of the program, in one index, built once at start-up.
std::span<const CommandEntry> command_index();

// Joins the families' entries into one index; a name given twice is refused
// with "Command <name> declared twice".
Result<std::vector<CommandEntry>> join_command_index(std::span<const std::span<const CommandEntry>> families);

// The rejection for a name that matches no command, as compact JSON.
std::string command_not_found(std::string_view name);

CommandReply error_to_reply(const CommandError& error);

// A command's result written as compact JSON, or its error as the rejection.
template <class T>
CommandReply reply_with(const Result<T>& result) {
  if (!result.ok()) return error_to_reply(result.error());
  JsonWriter w;
  write_json(w, result.value());
  return CommandReply::resolve(w.take());
}

// A result already written as JSON (a list written straight from its
// statement) is the reply as it stands.
inline CommandReply reply_with(Result<JsonText> result) {
  if (!result.ok()) return error_to_reply(result.error());
  return CommandReply::resolve(std::move(result.value().text));
}

// The rejection of a call whose arguments failed to read.
CommandReply reject_args(const std::string& failure);

}  // namespace qm
