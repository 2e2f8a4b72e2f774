#include <string>

#include "commands/command_frame.h"
#include "commands/families.h"
#include "commands/story_days/story_day_row.h"
#include "core/input_records.h"
#include "db/json_rows.h"

namespace qm {

namespace {

// The input is written column for column as the day is read.
static_assert(db::same_written_fields<StoryDayInput, StoryDay>());

Result<JsonText> list_story_days(const db::Connection& conn) {
  static const std::string sql = story_day_select() + " ORDER BY day_number";
  static db::ReplySize size;
  return db::json_rows<StoryDay>(conn, sql, size);
}

// The reply is the input's own values with the row's id; the row is not read
// back, since nothing of it differs from what was written.
Result<StoryDay> upsert_story_day(const db::Connection& conn, const StoryDayInput& input) {
  StoryDay day{0, input.day_number, input.title, input.date, input.notes};
  if (input.id) {
    static const std::string update = db::update_statement<StoryDayInput>("story_day");
    QM_TRY_ASSIGN(int changed, db::execute_written(conn, update, input, *input.id));
    // Answering with the input as if stored would hide that nothing was saved.
    if (changed == 0) return CommandError::not_found();
    day.id = *input.id;
  } else {
    static const std::string insert = db::insert_statement<StoryDayInput>("story_day");
    QM_TRY(db::execute_written(conn, insert, input));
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
