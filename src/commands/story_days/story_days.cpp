#include <string>

#include "commands/command_frame.h"
#include "commands/families.h"
#include "commands/story_days/story_day_row.h"
#include "core/input_records.h"
#include "db/json_rows.h"

namespace qm {

namespace {

Result<JsonText> list_story_days(const db::Connection& conn) {
  static const std::string sql = std::string("SELECT ") + STORY_DAY_COLUMNS + " FROM story_day ORDER BY day_number";
  static db::ReplySize size;
  return db::json_rows<StoryDay>(conn, sql, size);
}

// The reply is the input's own values with the row's id; the row is not read
// back, since nothing of it differs from what was written.
Result<StoryDay> upsert_story_day(const db::Connection& conn, const StoryDayInput& input) {
  StoryDay day{0, input.day_number, input.title, input.date, input.notes};
  if (input.id) {
    QM_TRY_ASSIGN(int changed, db::execute(conn,
                                           "UPDATE story_day SET day_number = ?1, title = ?2, date = ?3, "
                                           "notes = ?4 WHERE id = ?5",
                                           input.day_number, input.title, input.date, input.notes, *input.id));
    // Answering with the input as if stored would hide that nothing was saved.
    if (changed == 0) return CommandError::not_found();
    day.id = *input.id;
  } else {
    QM_TRY(db::execute(conn, "INSERT INTO story_day (day_number, title, date, notes) VALUES (?1, ?2, ?3, ?4)",
                       input.day_number, input.title, input.date, input.notes));
    day.id = conn.last_insert_rowid();
  }
  return day;
}

Status delete_story_day(const db::Connection& conn, std::int64_t id) {
  QM_TRY(db::execute(conn, "DELETE FROM story_day WHERE id = ?1", id));
  return ok_status();
}

Status reorder_story_days(const db::Connection& conn, const std::vector<std::int64_t>& ids) {
  QM_TRY_ASSIGN(db::Transaction tx, db::Transaction::begin(conn));
  QM_TRY_ASSIGN(db::Statement update, conn.prepare("UPDATE story_day SET day_number = ?1 WHERE id = ?2"));
  std::int64_t number = 0;
  for (std::int64_t id : ids) {
    QM_TRY(update.bind_all(++number, id));
    QM_TRY(update.step());
    update.reset();
  }
  QM_TRY(tx.commit());
  return ok_status();
}

}  // namespace

std::span<const CommandEntry> story_day_commands() {
  static const CommandEntry entries[] = {
      project_command("list_story_days", list_story_days),
      project_command("upsert_story_day", upsert_story_day, arg<StoryDayInput>("input")),
      project_command("delete_story_day", delete_story_day, arg<std::int64_t>("id")),
      project_command("reorder_story_days", reorder_story_days, arg<std::vector<std::int64_t>>("ids")),
  };
  return entries;
}

}  // namespace qm
