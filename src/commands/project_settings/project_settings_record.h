#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_read.h"
#include "core/json_writer.h"
#include "core/record_shape.h"

namespace qm {

// The project's view settings; the backend stores and returns them without
// interpreting the values.
struct ProjectSettings {
  std::vector<std::string> hidden_scene_columns;
  bool split_character_columns = true;
  std::string history_print_mode = "both";
  std::string costume_sheet_print_mode = "both";
};

// No field is required: each absent one keeps its default. The character's
// scene history is printed in the mode stored under the product's name.
template <>
struct Shape<ProjectSettings> {
  static constexpr std::string_view name = "ProjectSettings";
  static constexpr bool all_fields_optional = true;
  static constexpr auto fields = std::tuple{
      field("hidden_scene_columns", &ProjectSettings::hidden_scene_columns),
      field("split_character_columns", &ProjectSettings::split_character_columns),
      field("quillamore_print_mode", &ProjectSettings::history_print_mode),
      field("costume_sheet_print_mode", &ProjectSettings::costume_sheet_print_mode),
  };
};

// The argument reader: absent fields take their defaults, null and wrong
// types are faults.
ReadError read_value(const Json& v, ProjectSettings& out);

// The stored-text reader: the same rules over raw text, plus a repeated
// field and anything but whitespace around the object are faults. No value
// on a fault.
std::optional<ProjectSettings> parse_project_settings_text(std::string_view text);

}  // namespace qm
