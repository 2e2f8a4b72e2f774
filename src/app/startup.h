#pragma once

namespace qm {

// Starts the application and runs its event loop; does not come back. Every
// failure of start-up ends the process with exit code 101.
[[noreturn]] void run();

}  // namespace qm
