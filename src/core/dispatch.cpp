/*
 * Finds the command a request names by walking an index from front to back, runs it, and turns its
 * outcome into a CommandReply. A rejection carries JSON, so plain failure words pass through
 * json_string first and become a quoted literal.
 */
#include "core/dispatch.h"

#include <exception>

#include "core/json_writer.h"

namespace qm {

namespace {
std::string json_string(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}
}  // namespace

std::string command_not_found(std::string_view name) {
  return json_string("Command " + std::string(name) + " not found");
}

CommandReply error_to_reply(const CommandError& error) {
  return CommandReply::reject(command_error_to_json(error));
}

CommandReply reject_args(const std::string& failure) {
  return CommandReply::reject(json_string(failure));
}

std::optional<CommandReply> dispatch_in(std::span<const CommandEntry> index, CommandRequest request) {
  const std::string_view name = request.name;
  for (const auto& entry : index) {
    if (entry.name.size() != name.size() || entry.name != name) continue;
    // A fault inside a command must not cross into the host's C callbacks;
    // the page still gets its one answer.
    try {
      return entry.run(request);
    } catch (const std::exception& e) {
      return CommandReply::reject(json_string(std::string("Internal error: ") + e.what()));
    } catch (...) {
      return CommandReply::reject(json_string("Internal error"));
    }
  }
  // Reached only when no entry matched: a matched command returns from inside the loop even when
  // it throws, so an empty result never means that a command failed.
  return std::nullopt;
}

std::optional<CommandReply> dispatch_command(CommandRequest request) {
  return dispatch_in(command_index(), std::move(request));
}

}  // namespace qm
