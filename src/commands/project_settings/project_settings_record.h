#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_read.h"
#include "core/json_writer.h"

namespace qm {

// The project's view settings; the backend stores and returns them without
// interpreting the values.
struct ProjectSettings {
  std::vector<std::string> hidden_scene_columns;
  bool split_character_columns = true;
  std::string quillamore_print_mode = "both";
  std::string costume_sheet_print_mode = "both";
};

void write_json(JsonWriter& w, const ProjectSettings& v);

// The argument reader: absent fields take their defaults, null and wrong
// types are faults.
ReadError read_value(const Json& v, ProjectSettings& out);

// The stored-text reader: the same rules over raw text, plus a repeated
// field and anything but whitespace around the object are faults. No value
// on a fault.
std::optional<ProjectSettings> parse_project_settings_text(std::string_view text);

}  // namespace qm
