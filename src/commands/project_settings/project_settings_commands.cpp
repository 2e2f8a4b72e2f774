#include "commands/command_frame.h"
#include "commands/families.h"
#include "commands/project_settings/project_settings_record.h"

namespace qm {

namespace {

Result<ProjectSettings> get_project_settings(const db::Connection& conn) {
  QM_TRY_ASSIGN(std::string text, db::query_one(conn, "SELECT settings_json FROM project_settings WHERE id = 1",
                                                [](db::RowReader& r) { return r.text(); }));
  // An unreadable stored text reads as the defaults and is left in place
  // until the next save replaces it.
  return parse_project_settings_text(text).value_or(ProjectSettings{});
}

Status set_project_settings(const db::Connection& conn, const ProjectSettings& settings) {
  JsonWriter w;
  write_json(w, settings);
  QM_TRY(db::execute(conn, "INSERT OR REPLACE INTO project_settings (id, settings_json) VALUES (1, ?1)", w.text()));
  return ok_status();
}

}  // namespace

std::span<const CommandEntry> project_settings_commands() {
  static const CommandEntry entries[] = {
      project_command("get_project_settings", get_project_settings),
      project_command("set_project_settings", set_project_settings, arg<ProjectSettings>("settings")),
  };
  return entries;
}

}  // namespace qm
