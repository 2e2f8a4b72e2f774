#include "core/envelope.h"

#include "core/dispatch.h"
#include "core/json_writer.h"

namespace qm {

std::string reply_envelope(const CommandReply& reply) {
  // One allocation of the final size: a season's reply is megabytes, and a
  // growing copy would fault its pages in twice.
  const std::string_view opening = reply.ok ? R"({"ok":)" : R"({"err":)";
  std::string out;
  out.reserve(opening.size() + reply.json.size() + 1);
  out.append(opening).append(reply.json).push_back('}');
  return out;
}

std::string run_call_envelope(std::string name, Json args, const Application& app, DbState& db) {
  const std::string name_copy = name;
  auto reply = dispatch_command(CommandRequest{std::move(name), std::move(args), app, db});
  if (!reply) return reply_envelope(CommandReply::reject(command_not_found(name_copy)));
  return reply_envelope(*reply);
}

CommandReply not_allowed(std::string_view name) {
  std::string out;
  append_json_string(out, "Command " + std::string(name) + " not allowed by ACL");
  return CommandReply::reject(std::move(out));
}

}  // namespace qm
