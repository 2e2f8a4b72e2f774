#pragma once

#include <span>

#include "core/dispatch.h"

namespace qm {

// Each command family's entries for the index.
// (declarations are added here as families are built)
std::span<const CommandEntry> project_commands();
std::span<const CommandEntry> settings_commands();
std::span<const CommandEntry> project_settings_commands();
std::span<const CommandEntry> overview_commands();
std::span<const CommandEntry> scene_commands();
std::span<const CommandEntry> story_day_commands();
std::span<const CommandEntry> character_commands();
std::span<const CommandEntry> costume_commands();
std::span<const CommandEntry> location_commands();

}  // namespace qm
