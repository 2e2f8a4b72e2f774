#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_writer.h"
#include "core/record_shape.h"
#include "core/result.h"

namespace qm {

// One entry of the recent-projects list; all three are texts.
struct RecentProject {
  std::string path;
  std::string title;
  std::string last_opened_at;  // whole seconds since 1970 UTC, decimal
};

template <>
struct Shape<RecentProject> {
  static constexpr std::string_view name = "RecentProject";
  static constexpr auto fields = std::tuple{
      field("path", &RecentProject::path),
      field("title", &RecentProject::title),
      field("last_opened_at", &RecentProject::last_opened_at),
  };
};

// The record of "settings.json", fields in the order they are written.
struct AppSettings {
  std::optional<std::string> last_opened_path;
  std::vector<RecentProject> recent_projects;  // newest first
  std::optional<std::string> pdf_export_path;
  std::optional<double> ui_zoom;
};

// Every field may be absent from the file; it then keeps its default.
template <>
struct Shape<AppSettings> {
  static constexpr std::string_view name = "AppSettings";
  static constexpr bool all_fields_optional = true;
  static constexpr auto fields = std::tuple{
      field("last_opened_path", &AppSettings::last_opened_path),
      field("recent_projects", &AppSettings::recent_projects),
      field("pdf_export_path", &AppSettings::pdf_export_path),
      field("ui_zoom", &AppSettings::ui_zoom),
  };
};

// The described writer, except that a zoom JSON cannot carry is written as none.
void write_json(JsonWriter& w, const AppSettings& v);

// The file's form: two-space indent, LF line breaks, no final line break.
std::string settings_pretty_text(const AppSettings& settings);

// Reads the file's text by its strict rules (duplicate fields, exact types,
// nothing but whitespace around the one object); gives the fault as
// "{} at line {} column {}".
Result<AppSettings> parse_settings_text(std::string_view text);

}  // namespace qm
