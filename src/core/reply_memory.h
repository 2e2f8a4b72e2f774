#pragma once

namespace qm {

// Every big list call builds a reply of megabytes and frees it once sent. By
// default glibc hands that freed memory back to the kernel at once (or maps
// such a block on its own), so the next call takes fresh pages and faults
// each one in again; that cost a list more than writing its JSON. Called once
// at start-up, before the first command, by each program that runs commands.
// Says whether the allocator took the setting (false where it has none).
bool keep_reply_memory();

}  // namespace qm
