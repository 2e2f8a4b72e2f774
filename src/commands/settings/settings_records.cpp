#include "commands/settings/settings_records.h"

#include <array>
#include <cmath>

#include "core/records_json.h"
#include "core/strict_json.h"

namespace qm {

namespace {

void write_zoom(JsonWriter& w, const std::optional<double>& zoom) {
  // JSON has no text for a non-finite number; such a zoom cannot arise, but
  // it would be written as none rather than as an unreadable file.
  if (zoom && std::isfinite(*zoom)) w.value(*zoom); else w.null();
}

std::string zoom_text(const std::optional<double>& zoom) {
  return zoom && std::isfinite(*zoom) ? format_double(*zoom) : "null";
}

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

bool read_optional_string(StrictJsonReader& r, std::optional<std::string>& out) {
  if (r.next_is_null()) {
    out.reset();
    return r.read_null();
  }
  if (!r.next_is('"')) {
    r.fail_invalid_type("a string");
    return false;
  }
  std::string s;
  if (!r.read_string(s)) return false;
  out = std::move(s);
  return true;
}

bool read_required_string(StrictJsonReader& r, std::string& out) {
  if (!r.next_is('"')) {
    r.fail_invalid_type("a string");
    return false;
  }
  return r.read_string(out);
}

bool read_optional_double(StrictJsonReader& r, std::optional<double>& out) {
  if (r.next_is_null()) {
    out.reset();
    return r.read_null();
  }
  Json value;
  const bool number_ahead = r.next_is('-') || [&] {
    for (char c = '0'; c <= '9'; ++c) {
      if (r.next_is(c)) return true;
    }
    return false;
  }();
  if (!number_ahead) {
    r.fail_invalid_type("f64");
    return false;
  }
  if (!r.read_any(value)) return false;
  out = value.get<double>();
  return true;
}

bool read_entry(StrictJsonReader& r, RecentProject& out) {
  if (!r.next_is('{')) {
    r.fail_invalid_type("struct RecentProject");
    return false;
  }
  r.begin_object();
  std::array<bool, 3> seen{};
  const std::array<std::string_view, 3> names{"path", "title", "last_opened_at"};
  std::array<std::string*, 3> targets{&out.path, &out.title, &out.last_opened_at};
  std::string key;
  while (r.next_key(key)) {
    bool known = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (key != names[i]) continue;
      known = true;
      if (seen[i]) {
        r.fail_at_key("duplicate field `" + key + "`");
        return false;
      }
      seen[i] = true;
      if (!read_required_string(r, *targets[i])) return false;
    }
    if (!known) {
      Json skipped;
      if (!r.read_any(skipped)) return false;
    }
  }
  if (r.failed()) return false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!seen[i]) {
      r.fail_here("missing field `" + std::string(names[i]) + "`");
      return false;
    }
  }
  return true;
}

bool read_recent_list(StrictJsonReader& r, std::vector<RecentProject>& out) {
  if (!r.next_is('[')) {
    r.fail_invalid_type("a sequence");
    return false;
  }
  r.begin_array();
  out.clear();
  while (r.next_element()) {
    RecentProject entry;
    if (!read_entry(r, entry)) return false;
    out.push_back(std::move(entry));
  }
  return !r.failed();
}

}  // namespace

void write_json(JsonWriter& w, const RecentProject& v) {
  w.begin_object();
  w.field("path", v.path);
  w.field("title", v.title);
  w.field("last_opened_at", v.last_opened_at);
  w.end_object();
}

void write_json(JsonWriter& w, const AppSettings& v) {
  w.begin_object();
  w.field("last_opened_path", v.last_opened_path);
  write_field(w, "recent_projects", v.recent_projects);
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
  const auto fault = [&r]() { return CommandError::message("Failed to parse settings: " + *r.error()); };
  if (!r.next_is('{')) {
    r.fail_invalid_type("struct AppSettings");
    return fault();
  }
  r.begin_object();
  std::array<bool, 4> seen{};
  const std::array<std::string_view, 4> names{"last_opened_path", "recent_projects", "pdf_export_path", "ui_zoom"};
  std::string key;
  while (r.next_key(key)) {
    std::size_t field = names.size();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (key == names[i]) field = i;
    }
    if (field == names.size()) {
      Json skipped;
      r.read_any(skipped);
      continue;
    }
    if (seen[field]) {
      r.fail_at_key("duplicate field `" + key + "`");
      break;
    }
    seen[field] = true;
    switch (field) {
      case 0: read_optional_string(r, out.last_opened_path); break;
      case 1: read_recent_list(r, out.recent_projects); break;
      case 2: read_optional_string(r, out.pdf_export_path); break;
      default: read_optional_double(r, out.ui_zoom); break;
    }
  }
  r.expect_end();
  if (r.failed()) return fault();
  return out;
}

}  // namespace qm
