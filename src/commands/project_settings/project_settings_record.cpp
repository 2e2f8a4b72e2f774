/*
 * Turns a parsed JSON value or raw stored text into ProjectSettings, and gives the caller either a
 * whole record or a fault.
 */
#include "commands/project_settings/project_settings_record.h"

#include "core/record_reader.h"
#include "core/strict_record.h"

namespace qm {

ReadError read_value(const Json& v, ProjectSettings& out) {
  if (!v.is_object()) return invalid_type(v, record_type_text<ProjectSettings>());
  // Filled apart from `out`, so a fault in a later field leaves the caller's record as it was.
  ProjectSettings read;
  if (auto err = read_record(v, read)) return err;
  out = std::move(read);
  return std::nullopt;
}

std::optional<ProjectSettings> parse_project_settings_text(std::string_view text) {
  if (!valid_utf8(text)) return std::nullopt;
  StrictJsonReader r(text);
  ProjectSettings out;
  if (!read_strict(r, out) || !r.expect_end()) return std::nullopt;
  return out;
}

}  // namespace qm
