#include <vector>

#include "commands/families.h"

namespace qm {

// Commands join the index family by family as they are built; each family
// gives its entries in the order of its own table.
std::span<const CommandEntry> command_index() {
  static const std::vector<CommandEntry> index = [] {
    std::vector<CommandEntry> all;
    using Family = std::span<const CommandEntry> (*)();
    const Family families[] = {
        // family functions are listed here
        project_commands,
        settings_commands,
        project_settings_commands,
        overview_commands,
        scene_commands,
        story_day_commands,
        character_commands,
        costume_commands,
        location_commands,
        nullptr,
    };
    for (Family family : families) {
      if (family == nullptr) continue;
      const auto entries = family();
      all.insert(all.end(), entries.begin(), entries.end());
    }
    return all;
  }();
  return index;
}

}  // namespace qm
