/*
 * Turns the settings record into JSON text and back. The four keys are spelled out twice in the
 * same order, once for a JsonWriter and once for the indented text built by hand, so a new field
 * has to be added to both writers as well as to the reading side.
 */
#include "commands/settings/settings_records.h"

#include <cmath>

#include "core/records_json.h"
#include "core/strict_record.h"

namespace qm {

namespace {

void write_zoom(JsonWriter& w, const std::optional<double>& zoom) {
  // JSON has no text for a non-finite number; such a zoom cannot arise, but
  // it would be written as none rather than as an unreadable file.
  if (zoom && std::isfinite(*zoom))
    w.value(*zoom);
  else
    w.null();
}

std::string zoom_text(const std::optional<double>& zoom) {
  return zoom && std::isfinite(*zoom) ? format_double(*zoom) : "null";
}

// An absent text becomes a bare null and an empty one a quoted empty string, so the two stay
// distinct in the file.
std::string string_or_null(const std::optional<std::string>& v) {
  if (!v) return "null";
  std::string out;
  append_json_string(out, *v);
  return out;
}

std::string json_text(std::string_view v) {
  std::string out;
  append_json_string(out, v);
  return out;
}

}  // namespace

void write_json(JsonWriter& w, const AppSettings& v) {
  w.begin_object();
  w.field("last_opened_path", v.last_opened_path);
  w.key("recent_projects");
  write_json(w, v.recent_projects);
  w.field("pdf_export_path", v.pdf_export_path);
  w.key("ui_zoom");
  write_zoom(w, v.ui_zoom);
  w.end_object();
}

std::string settings_pretty_text(const AppSettings& s) {
  std::string out = "{\n";
  out += "  \"last_opened_path\": " + string_or_null(s.last_opened_path) + ",\n";
  out += "  \"recent_projects\": ";
  if (s.recent_projects.empty()) {
    out += "[]";
  } else {
    out += "[\n";
    for (std::size_t i = 0; i < s.recent_projects.size(); ++i) {
      const auto& e = s.recent_projects[i];
      out += "    {\n";
      out += "      \"path\": " + json_text(e.path) + ",\n";
      out += "      \"title\": " + json_text(e.title) + ",\n";
      out += "      \"last_opened_at\": " + json_text(e.last_opened_at) + "\n";
      // JSON allows no comma after the last element: with two entries, i = 0 closes with a comma
      // and i = 1 without.
      out += i + 1 < s.recent_projects.size() ? "    },\n" : "    }\n";
    }
    out += "  ]";
  }
  out += ",\n";
  out += "  \"pdf_export_path\": " + string_or_null(s.pdf_export_path) + ",\n";
  out += "  \"ui_zoom\": " + zoom_text(s.ui_zoom) + "\n";
  out += "}";
  return out;
}

Result<AppSettings> parse_settings_text(std::string_view text) {
  StrictJsonReader r(text);
  AppSettings out;
  // The end check runs only once a record was read. Either failure must leave an error in the
  // reader, because it is dereferenced below.
  if (!read_strict(r, out) || !r.expect_end()) {
    return CommandError::message("Failed to parse settings: " + *r.error());
  }
  return out;
}

}  // namespace qm
