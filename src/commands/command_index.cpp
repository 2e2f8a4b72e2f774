#include <array>

#include "core/dispatch.h"

namespace qm {

// Commands join the index family by family as they are built.
std::span<const CommandEntry> command_index() {
  static const std::array<CommandEntry, 0> index{};
  return index;
}

}  // namespace qm
