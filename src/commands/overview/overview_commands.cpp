#include <string>
#include <unordered_map>

#include "commands/characters/character_row.h"
#include "commands/command_frame.h"
#include "commands/families.h"
#include "commands/scenes/scene_row.h"
#include "commands/story_days/story_day_row.h"
#include "db/json_rows.h"

namespace qm {

namespace {

// The cast of every scene in one query: type rank, then sort position with
// the characters that have none last. Only the scene and character ids are
// taken; each character is written from the one table of characters.
constexpr char kCastQuery[] =
    "SELECT sc.scene_id, sc.character_id FROM scene_character sc JOIN character c ON c.id = sc.character_id "
    "ORDER BY CASE c.\"type\" WHEN 'principal' THEN 1 WHEN 'extra' THEN 2 WHEN 'stunt' THEN 3 "
    "WHEN 'double' THEN 4 WHEN 'stuntdouble' THEN 5 END, c.sort_position ASC NULLS LAST";

using CharacterRef = std::reference_wrapper<const Character>;

struct CastRow {
  std::int64_t scene_id = 0;
  std::int64_t character_id = 0;
};

// Four queries whatever the size of the project; rows are distributed to
// their scenes and days in memory and the reply is written while the tables
// it refers to are at hand.
Result<JsonText> project_overview(const db::Connection& conn) {
  static const std::string day_sql = story_day_select() + " ORDER BY day_number";
  QM_TRY_ASSIGN(auto days, db::query_all(conn, day_sql, db::record_from_row<StoryDay>));
  static const std::string scene_sql = scene_select() + " ORDER BY position";
  QM_TRY_ASSIGN(const auto scenes, db::query_all(conn, scene_sql, db::record_from_row<Scene>));
  QM_TRY_ASSIGN(const auto characters, db::query_all(conn, character_select(), db::record_from_row<Character>));
  QM_TRY_ASSIGN(const auto cast, db::query_all(conn, kCastQuery, [](db::RowReader& r) {
                  CastRow row;
                  row.scene_id = r.integer();
                  row.character_id = r.integer();
                  return row;
                }));

  std::unordered_map<std::int64_t, const Character*> character_by_id;
  character_by_id.reserve(characters.size());
  for (const auto& c : characters) character_by_id.emplace(c.id, &c);
  std::unordered_map<std::int64_t, std::vector<CharacterRef>> cast_by_scene;
  cast_by_scene.reserve(scenes.size());
  for (const auto& row : cast) cast_by_scene[row.scene_id].push_back(*character_by_id.at(row.character_id));

  ProjectOverview out;
  std::unordered_map<std::int64_t, std::vector<OverviewScene>> scenes_by_day;
  for (const auto& scene : scenes) {
    OverviewScene entry{scene, {}};
    if (auto it = cast_by_scene.find(scene.id); it != cast_by_scene.end()) entry.characters = std::move(it->second);
    if (scene.story_day_id) {
      scenes_by_day[*scene.story_day_id].push_back(std::move(entry));
    } else {
      out.unassigned_scenes.push_back(std::move(entry));
    }
  }
  out.story_days.reserve(days.size());
  for (auto& day : days) {
    OverviewStoryDay group;
    if (auto it = scenes_by_day.find(day.id); it != scenes_by_day.end()) group.scenes = std::move(it->second);
    group.story_day = std::move(day);
    out.story_days.push_back(std::move(group));
  }

  static db::ReplySize size;
  return db::json_reply(out, size);
}

}  // namespace

std::span<const CommandEntry> overview_commands() {
  static const CommandEntry entries[] = {
      project_command("get_project_overview", project_overview),
  };
  return entries;
}

}  // namespace qm
