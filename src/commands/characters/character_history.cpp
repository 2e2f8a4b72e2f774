#include <algorithm>
#include <string>
#include <string_view>
#include <tuple>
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

// The order of a scene's other characters: by kind (principal, extra, stunt,
// double, stunt double; another kind first, as SQL puts a NULL rank), then
// by sort position with the ones without last, then by id.
int kind_rank(const std::string& type) {
  static constexpr std::string_view kinds[] = {"principal", "extra", "stunt", "double", "stuntdouble"};
  for (int i = 0; i < 5; ++i) {
    if (type == kinds[i]) return i + 1;
  }
  return 0;
}

bool listed_before(const Character& a, const Character& b) {
  const auto key = [](const Character& c) {
    return std::tuple{kind_rank(c.character_type), !c.sort_position.has_value(), c.sort_position.value_or(0), c.id};
  };
  return key(a) < key(b);
}

// The other characters of every scene of the history, by one query joined on
// the character's own casts rather than one query per scene, in no order: a
// scene's few are put in order here, cheaper than sorting every row in SQL.
// A character's columns are read only the first time it is met.
Status read_co_characters(const db::Connection& conn, std::int64_t character_id, CharactersById& known,
                          CastByScene& principals, CastByScene& others) {
  static constexpr char sql[] =
      "SELECT sc.scene_id, c.id, c.role_number, c.character_name, c.actor_name, c.\"type\", c.quantity, "
      "c.sort_position, c.notes FROM scene_character me JOIN scene_character sc ON sc.scene_id = me.scene_id "
      "JOIN character c ON c.id = sc.character_id WHERE me.character_id = ?1 AND c.id != ?1";
  QM_TRY_ASSIGN(db::Statement stmt, conn.prepare(sql));
  QM_TRY(stmt.bind(1, character_id));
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
  for (auto* cast : {&principals, &others}) {
    for (auto& [scene_id, list] : *cast) std::sort(list.begin(), list.end(), listed_before);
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

  CharactersById known;
  CastByScene principals;
  CastByScene others;
  principals.reserve(day_rows.size() + unassigned_rows.size());
  others.reserve(day_rows.size() + unassigned_rows.size());
  QM_TRY(read_co_characters(conn, character_id, known, principals, others));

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
