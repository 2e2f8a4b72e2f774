#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/command_args.h"
#include "core/command_request.h"
#include "core/records_json.h"
#include "core/result.h"

namespace qm {

// A command reads its own arguments through ArgReader and settles the call.
using CommandFn = CommandReply (*)(const CommandRequest&);

struct CommandEntry {
  std::string_view name;
  CommandFn run;
};

// Runs the command the request names; no value when no command has that name
// (the caller then rejects with command_not_found).
std::optional<CommandReply> dispatch_command(CommandRequest request);
// The same over a given index.
std::optional<CommandReply> dispatch_in(std::span<const CommandEntry> index, CommandRequest request);

// Every command of the program, in one index.
std::span<const CommandEntry> command_index();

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

// The rejection of a call whose arguments failed to read.
CommandReply reject_args(const std::string& failure);

}  // namespace qm

// Reads arguments with `args`; ends the command with the rejection when one failed.
#define QM_ARGS_OR_REJECT(args) \
  if ((args).failure()) return ::qm::reject_args(*(args).failure())
