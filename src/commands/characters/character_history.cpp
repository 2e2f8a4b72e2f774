#include <string>
#include <unordered_map>

#include "commands/characters/character_row.h"
#include "commands/characters/characters.h"
#include "commands/db_command.h"
#include "commands/scenes/scene_row.h"
#include "commands/story_days/story_day_row.h"
#include "db/json_rows.h"

namespace qm {

namespace {

struct HistoryRow {
  StoryDay story_day;  // unused for the scenes without a story day
  Scene scene;
  std::optional<std::string> actor_notes;
};

HistoryRow history_day_scene_from_row(db::RowReader& row) {
  HistoryRow out;
  out.story_day = db::record_from_row<StoryDay>(row);
  out.scene = db::record_from_row<Scene>(row);
  out.actor_notes = row.optional_text();
  return out;
}

HistoryRow history_scene_from_row(db::RowReader& row) {
  HistoryRow out;
  out.scene = db::record_from_row<Scene>(row);
  out.actor_notes = row.optional_text();
  return out;
}

using CharacterRef = std::reference_wrapper<const Character>;
using CastByScene = std::unordered_map<std::int64_t, std::vector<CharacterRef>>;
// One record per character met; the casts refer to them.
using CharactersById = std::unordered_map<std::int64_t, Character>;

// The other characters of every scene of the history, by one query with an IN
// list rather than one query per scene. A character's columns are read only
// the first time it is met.
Status read_co_characters(const db::Connection& conn, const std::vector<std::int64_t>& scene_ids,
                          std::int64_t character_id, CharactersById& known, CastByScene& principals,
                          CastByScene& others) {
  std::string sql =
      "SELECT sc.scene_id, c.id, c.role_number, c.character_name, c.actor_name, c.\"type\", c.quantity, "
      "c.sort_position, c.notes FROM scene_character sc JOIN character c ON c.id = sc.character_id "
      "WHERE sc.scene_id IN (";
  for (std::size_t i = 0; i < scene_ids.size(); ++i) sql += i == 0 ? "?" : ",?";
  sql +=
      ") AND c.id != ? ORDER BY CASE c.\"type\" WHEN 'principal' THEN 1 WHEN 'extra' THEN 2 WHEN 'stunt' THEN 3 "
      "WHEN 'double' THEN 4 WHEN 'stuntdouble' THEN 5 END, c.sort_position ASC NULLS LAST";
  QM_TRY_ASSIGN(db::Statement stmt, conn.prepare(sql));
  int index = 0;
  for (std::int64_t id : scene_ids) QM_TRY(stmt.bind(++index, id));
  QM_TRY(stmt.bind(++index, character_id));
  for (;;) {
    QM_TRY_ASSIGN(bool has_row, stmt.step());
    if (!has_row) break;
    db::RowReader reader = stmt.row();
    const std::int64_t scene_id = reader.integer();
    auto found = known.find(reader.peek_integer());
    if (found == known.end()) {
      Character read = db::record_from_row<Character>(reader);
      QM_TRY(reader.status());
      found = known.emplace(read.id, std::move(read)).first;
    }
    QM_TRY(reader.status());
    const Character& character = found->second;
    auto& target = character.character_type == "principal" ? principals : others;
    target[scene_id].push_back(character);
  }
  return ok_status();
}

std::vector<CharacterRef> take(CastByScene& map, std::int64_t scene_id) {
  auto it = map.find(scene_id);
  if (it == map.end()) return {};
  return std::move(it->second);
}

HistoryScene to_history_scene(HistoryRow& row, CastByScene& principals, CastByScene& others) {
  const std::int64_t id = row.scene.id;
  return HistoryScene{std::move(row.scene), std::move(row.actor_notes), take(principals, id), take(others, id)};
}

}  // namespace

Result<JsonText> character_history(const db::Connection& conn, std::int64_t character_id) {
  static const std::string character_sql = std::string(CHARACTER_SELECT) + " WHERE id = ?1";
  Result<Character> character = db::query_one(conn, character_sql, db::record_from_row<Character>, character_id);
  if (!character.ok()) {
    if (character.error().is_no_rows()) return CommandError::not_found();
    return std::move(character).error();
  }

  static const std::string day_sql = std::string("SELECT sd.id, sd.day_number, sd.title, sd.date, sd.notes, ") +
                                     SCENE_COLUMNS_S +
                                     ", sc.actor_notes FROM story_day sd JOIN scene s ON s.story_day_id = sd.id "
                                     "JOIN scene_character sc ON sc.scene_id = s.id WHERE sc.character_id = ?1 "
                                     "ORDER BY sd.day_number, s.position";
  QM_TRY_ASSIGN(std::vector<HistoryRow> day_rows,
                db::query_all(conn, day_sql, history_day_scene_from_row, character_id));

  static const std::string unassigned_sql =
      std::string("SELECT ") + SCENE_COLUMNS_S +
      ", sc.actor_notes FROM scene s JOIN scene_character sc ON sc.scene_id = s.id "
      "WHERE sc.character_id = ?1 AND s.story_day_id IS NULL ORDER BY s.position";
  QM_TRY_ASSIGN(std::vector<HistoryRow> unassigned_rows,
                db::query_all(conn, unassigned_sql, history_scene_from_row, character_id));

  CharacterHistory out;
  out.character = std::move(character).value();

  std::vector<std::int64_t> scene_ids;
  scene_ids.reserve(day_rows.size() + unassigned_rows.size());
  for (const auto& row : day_rows) scene_ids.push_back(row.scene.id);
  for (const auto& row : unassigned_rows) scene_ids.push_back(row.scene.id);
  CharactersById known;
  CastByScene principals;
  CastByScene others;
  if (!scene_ids.empty()) QM_TRY(read_co_characters(conn, scene_ids, character_id, known, principals, others));

  // Rows of one story day stay together only while they come one after the
  // other, which the order by day number and position gives.
  for (auto& row : day_rows) {
    HistoryScene scene = to_history_scene(row, principals, others);
    if (out.story_days.empty() || out.story_days.back().story_day.id != row.story_day.id) {
      out.story_days.push_back(HistoryStoryDay{std::move(row.story_day), {}});
    }
    out.story_days.back().scenes.push_back(std::move(scene));
  }
  for (auto& row : unassigned_rows) out.unassigned_scenes.push_back(to_history_scene(row, principals, others));

  // Written here, while the characters the scenes refer to are at hand.
  static db::ReplySize size;
  return db::json_reply(out, size);
}

}  // namespace qm
