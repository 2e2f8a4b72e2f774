#include "commands/db_command.h"
#include "commands/scenes/scenes.h"

namespace qm {

// New scenes go to base + 1 and everything behind the base moves up by 2, so
// distinct positions stay distinct and base + 2 stays free behind the new one.
Result<Scene> insert_scene_after(const db::Connection& conn, std::optional<std::int64_t> after_id) {
  QM_TRY_ASSIGN(db::Transaction tx, db::Transaction::begin(conn));
  std::int64_t base = 0;
  if (after_id) {
    QM_TRY_ASSIGN(base, query_integer(conn, "SELECT position FROM scene WHERE id = ?1", *after_id));
  } else {
    QM_TRY_ASSIGN(base, query_integer(conn, "SELECT COALESCE(MAX(position), 0) FROM scene"));
  }
  QM_TRY(db::execute(conn, "UPDATE scene SET position = position + 2 WHERE position > ?1", base));
  QM_TRY(db::execute(conn, "INSERT INTO scene (scene_number, position, created_at) VALUES ('', ?1, datetime('now'))",
                     base + 1));
  QM_TRY_ASSIGN(Scene scene, read_scene(conn, conn.last_insert_rowid()));
  QM_TRY(tx.commit());
  return scene;
}

Status reorder_scenes(const db::Connection& conn, const std::vector<std::int64_t>& ids) {
  QM_TRY_ASSIGN(db::Transaction tx, db::Transaction::begin(conn));
  QM_TRY_ASSIGN(db::Statement update, conn.prepare("UPDATE scene SET position = ?1 WHERE id = ?2"));
  std::int64_t position = 0;
  for (std::int64_t id : ids) {
    position += 10;
    QM_TRY(update.bind_all(position, id));
    QM_TRY(update.step());
    update.reset();
  }
  QM_TRY(tx.commit());
  return ok_status();
}

}  // namespace qm
