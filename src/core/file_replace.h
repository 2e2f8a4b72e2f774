#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qm {

// Every file the user names or owns (a PDF, settings.json, a duplicate, a
// new project) is written the same way. Its new content goes to a temporary
// file beside it, flushed to disk and then renamed over it, so a failure or
// a crash at any moment leaves the old file or the new one whole, never a
// part of one. A link is followed and the file it leads to is replaced (the
// link stays a link); anything at the path that is not a regular file (a
// folder, a FIFO, a device, a socket) is refused and left as it is; the new
// file keeps the replaced one's permission bits, and its owner where the
// process may set it.
//
// The failures below are plain descriptions, to follow each caller's own
// words ("Failed to write PDF: {}").

// What a write to a path replaces: `file` is the path itself, or the file
// that a link there leads to; `replaced` the status of the file that stands
// there now, none when the write makes a new file.
struct ReplaceTarget {
  std::filesystem::path file;
  std::optional<struct stat> replaced;
};

// Looks at what stands at `path`. A link that leads nowhere is refused too:
// following it would make a file elsewhere than where the user said.
std::variant<ReplaceTarget, std::string> find_replace_target(const std::filesystem::path& path);

// The temporary file that stands in for `target` while it is written:
// "<name>.<pid>.tmp" in the same folder (a rename never crosses folders).
std::filesystem::path temporary_beside(const std::filesystem::path& target);

// Whether a file name is one of temporary_beside's for the target name.
bool is_temporary_of(std::string_view name, std::string_view target_name);

// Makes an empty file at `at` (the temporary file beside the target, or the
// target itself once the file there is removed) with the permission bits
// and, where allowed, the owner that the target's new file is to have; its
// open descriptor, or why it could not be made. A file or link already at
// `at` is removed first.
std::variant<int, std::string> create_replacement(const ReplaceTarget& target, const std::filesystem::path& at);

// Flushes the finished temporary file, renames it over the target (unless
// something that is not a regular file took the target's place meanwhile)
// and flushes the folder, so the new name survives a power cut too. On
// failure the temporary file is removed and the target is as it was.
std::optional<std::string> move_into_place(const std::filesystem::path& temporary, const ReplaceTarget& target);

// Replaces the whole content of the file at `path` with `bytes` in that way,
// or makes the file.
std::optional<std::string> replace_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace qm
