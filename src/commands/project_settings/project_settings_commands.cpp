#include "commands/db_command.h"
#include "commands/families.h"
#include "commands/project_settings/project_settings_record.h"

namespace qm {

namespace {

CommandReply get_project_settings(const CommandRequest& req) {
  return reply_with(with_db(req.db, [](db::Connection& conn) -> Result<ProjectSettings> {
    QM_TRY_ASSIGN(std::string text, db::query_one(conn, "SELECT settings_json FROM project_settings WHERE id = 1",
                                                  [](db::RowReader& r) { return r.text(); }));
    // An unreadable stored text reads as the defaults and is left in place
    // until the next save replaces it.
    return parse_project_settings_text(text).value_or(ProjectSettings{});
  }));
}

CommandReply set_project_settings(const CommandRequest& req) {
  ArgReader args(req);
  auto settings = args.required<ProjectSettings>("settings");
  QM_ARGS_OR_REJECT(args);
  JsonWriter w;
  write_json(w, settings);
  const std::string text = w.take();
  return reply_with(with_db(req.db, [&](db::Connection& conn) -> Result<Unit> {
    QM_TRY(db::execute(conn, "INSERT OR REPLACE INTO project_settings (id, settings_json) VALUES (1, ?1)", text));
    return Unit{};
  }));
}

const CommandEntry kProjectSettingsCommands[] = {
    {"get_project_settings", get_project_settings},
    {"set_project_settings", set_project_settings},
};

}  // namespace

std::span<const CommandEntry> project_settings_commands() { return kProjectSettingsCommands; }

}  // namespace qm
