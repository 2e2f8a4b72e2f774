#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "commands/families.h"

namespace qm {

Result<std::vector<CommandEntry>> join_command_index(std::span<const std::span<const CommandEntry>> families) {
  std::vector<CommandEntry> all;
  std::unordered_set<std::string_view> names;
  for (const auto family : families) {
    for (const auto& entry : family) {
      if (!names.insert(entry.name).second) {
        return CommandError::message("Command " + std::string(entry.name) + " declared twice");
      }
      all.push_back(entry);
    }
  }
  return all;
}

std::span<const CommandEntry> command_index() {
  static const std::vector<CommandEntry> index = [] {
    const std::span<const CommandEntry> families[] = {
        project_commands(),   settings_commands(),  project_settings_commands(), overview_commands(), scene_commands(),
        story_day_commands(), character_commands(), costume_commands(),          location_commands(),
    };
    auto joined = join_command_index(families);
    if (!joined.ok()) {
      // A programming fault: refuse to start rather than answer with the wrong body.
      std::fprintf(stderr, "%s\n", joined.error().text().c_str());
      std::abort();
    }
    return std::move(joined).value();
  }();
  return index;
}

namespace {
// Built while the program starts, so a name declared twice stops every
// program that links the commands before it serves a call.
[[maybe_unused]] const std::span<const CommandEntry> kBuiltAtStart = command_index();
}  // namespace

}  // namespace qm
