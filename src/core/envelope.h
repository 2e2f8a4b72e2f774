#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/command_request.h"

namespace qm {

// The text the page's bridge receives for one call: {"ok":<reply>} or
// {"err":<rejection>}, the reply inserted exactly as the dispatch wrote it.
std::string reply_envelope(const CommandReply& reply);

// Runs one call by name through the dispatch and wraps its settlement; an
// unknown name is rejected with "Command {} not found".
std::string run_call_envelope(std::string name, Json args, const Application& app, DbState& db);

// The rejection for a host operation that the page is not granted.
CommandReply not_allowed(std::string_view name);

}  // namespace qm
