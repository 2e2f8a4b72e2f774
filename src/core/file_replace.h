#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace qm {

// A file's new content is written to a temporary file beside it, flushed to
// disk and then renamed over it, so a failure or a crash at any moment leaves
// the old file or the new one whole, never a part of one.

// The temporary file that stands in for `target` while it is written:
// "<name>.<pid>.tmp" in the same folder (a rename never crosses folders).
std::filesystem::path temporary_beside(const std::filesystem::path& target);

// Whether a file name is one of temporary_beside's for the target name.
bool is_temporary_of(std::string_view name, std::string_view target_name);

// Flushes the finished temporary file, renames it over the target and
// flushes the folder, so the new name survives a power cut too. On failure
// the temporary file is removed and the target is as it was.
std::error_code move_into_place(const std::filesystem::path& temporary, const std::filesystem::path& target);

// Replaces the target's whole content with `bytes` in that way.
std::error_code replace_file(const std::filesystem::path& target, std::string_view bytes);

}  // namespace qm
