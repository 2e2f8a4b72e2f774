#include "commands/project_settings/project_settings_record.h"

#include <array>

#include "core/record_reader.h"
#include "core/strict_json.h"

namespace qm {

namespace {

ReadError read_string_list(const Json& v, std::vector<std::string>& out) {
  if (!v.is_array()) return invalid_type(v, "a sequence");
  out.clear();
  for (const auto& element : v) {
    std::string s;
    if (auto err = read_value(element, s)) return err;
    out.push_back(std::move(s));
  }
  return std::nullopt;
}

// No field is required: each absent one keeps its default.
const std::array<FieldSpec<ProjectSettings>, 4> kFields{{
    {"hidden_scene_columns", false,
     [](const Json& v, ProjectSettings& r) { return read_string_list(v, r.hidden_scene_columns); }},
    {"split_character_columns", false,
     [](const Json& v, ProjectSettings& r) { return read_value(v, r.split_character_columns); }},
    {"quillamore_print_mode", false,
     [](const Json& v, ProjectSettings& r) { return read_value(v, r.quillamore_print_mode); }},
    {"costume_sheet_print_mode", false,
     [](const Json& v, ProjectSettings& r) { return read_value(v, r.costume_sheet_print_mode); }},
}};

constexpr RecordNames kNames{"struct ProjectSettings", "struct ProjectSettings with 4 elements"};

}  // namespace

void write_json(JsonWriter& w, const ProjectSettings& v) {
  w.begin_object();
  w.key("hidden_scene_columns");
  w.begin_array();
  for (const auto& c : v.hidden_scene_columns) w.value(c);
  w.end_array();
  w.field("split_character_columns", v.split_character_columns);
  w.field("quillamore_print_mode", v.quillamore_print_mode);
  w.field("costume_sheet_print_mode", v.costume_sheet_print_mode);
  w.end_object();
}

ReadError read_value(const Json& v, ProjectSettings& out) {
  if (!v.is_object()) return invalid_type(v, kNames.type_text);
  ProjectSettings read;
  if (auto err = read_record<ProjectSettings>(v, read, kNames, kFields)) return err;
  out = std::move(read);
  return std::nullopt;
}

std::optional<ProjectSettings> parse_project_settings_text(std::string_view text) {
  if (!valid_utf8(text)) return std::nullopt;
  StrictJsonReader r(text);
  if (!r.next_is('{')) return std::nullopt;
  r.begin_object();
  // Each field's value is taken whole and then read by the argument rules,
  // so both readers agree on what a fault is.
  std::array<bool, 4> seen{};
  Json object = Json::object();
  std::string key;
  while (r.next_key(key)) {
    Json value;
    if (!r.read_any(value)) return std::nullopt;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
      if (kFields[i].name != key) continue;
      if (seen[i]) return std::nullopt;
      seen[i] = true;
      object[key] = std::move(value);
    }
  }
  if (!r.expect_end()) return std::nullopt;
  ProjectSettings out;
  if (read_value(object, out)) return std::nullopt;
  return out;
}

}  // namespace qm
