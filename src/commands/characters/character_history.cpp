#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "commands/characters/character_row.h"
#include "commands/characters/characters.h"
#include "commands/characters/history_queries.h"
#include "commands/db_command.h"
#include "db/json_rows.h"

namespace qm {

namespace {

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

// The other characters of every scene of the history, read by one query
// joined on the character's own casts rather than one query per scene. Each
// character is written once, when first met; a scene's lists copy the texts.
class CoCharacters {
 public:
  static Result<CoCharacters> read(const db::Connection& conn, std::int64_t character_id) {
    static const std::string sql = co_characters_query();
    std::vector<Character> met;
    std::unordered_map<std::int64_t, std::size_t> index_by_id;
    std::vector<std::pair<std::int64_t, std::size_t>> scene_and_index;
    QM_TRY(db::for_each_row(
        conn, sql,
        [&](db::RowReader& row) {
          const std::int64_t scene_id = row.integer();
          auto [at, first_time] = index_by_id.try_emplace(row.peek_integer(), met.size());
          if (first_time) {
            met.push_back(db::record_from_row<Character>(row));
          } else {
            for (std::size_t i = 0; i < field_count<Character>(); ++i) row.skip();
          }
          scene_and_index.emplace_back(scene_id, at->second);
        },
        character_id));

    // Places in the order of the lists, so a scene's few sort by integers.
    std::vector<std::size_t> by_place(met.size());
    std::iota(by_place.begin(), by_place.end(), std::size_t{0});
    std::sort(by_place.begin(), by_place.end(), [&](auto a, auto b) { return listed_before(met[a], met[b]); });
    CoCharacters out;
    std::vector<std::size_t> place_of(met.size());
    out.texts_.reserve(met.size());
    for (std::size_t place = 0; place < by_place.size(); ++place) {
      const Character& character = met[by_place[place]];
      place_of[by_place[place]] = place;
      JsonWriter w;
      write_json(w, character);
      out.texts_.push_back(w.take());
    }
    out.cast_.reserve(scene_and_index.size());
    for (const auto& [scene_id, index] : scene_and_index) {
      out.cast_.push_back(Cast{scene_id, met[index].character_type != "principal", place_of[index]});
    }
    std::sort(out.cast_.begin(), out.cast_.end());
    return out;
  }

  // The scene's two lists, each after its quoted key and a comma.
  void write(std::int64_t scene_id, const std::string& principals_key, const std::string& others_key,
             db::RowText& out) const {
    auto at = std::lower_bound(cast_.begin(), cast_.end(), Cast{scene_id, false, 0});
    for (const bool other : {false, true}) {
      out.push_back(',');
      out.append(other ? others_key : principals_key);
      out.push_back('[');
      for (bool first = true; at != cast_.end() && at->scene_id == scene_id && at->other == other; ++at) {
        if (!first) out.push_back(',');
        first = false;
        out.append(texts_[at->place]);
      }
      out.push_back(']');
    }
  }

 private:
  struct Cast {
    std::int64_t scene_id;
    bool other;  // in the scene's other list, not its principals
    std::size_t place;
    auto operator<=>(const Cast&) const = default;
  };
  std::vector<std::string> texts_;  // by place in the lists' order
  std::vector<Cast> cast_;          // by scene, principals first, each list in order
};

// One scene of the history from its 17 columns and the character's actor notes.
void write_scene(db::RowReader& row, const CoCharacters& others, db::RowText& out) {
  const auto& keys = quoted_keys<HistoryScene>();
  const std::int64_t scene_id = row.peek_integer();
  out.push_back('{');
  out.append(keys[0]);
  db::write_record<Scene>(row, out);
  out.push_back(',');
  out.append(keys[1]);
  db::write_value<std::optional<std::string>>(row, out);
  others.write(scene_id, keys[2], keys[3], out);
  out.push_back('}');
}

// The scenes on story days, grouped by day. Rows of one story day stay
// together only while they come one after the other, which the order by day
// number and position gives; a day's columns are written at its first row.
Status write_story_days(const db::Connection& conn, std::int64_t character_id, const CoCharacters& others,
                        db::RowText& out) {
  static const std::string sql = history_story_days_query();
  const auto& keys = quoted_keys<HistoryStoryDay>();
  std::optional<std::int64_t> day;
  QM_TRY(db::for_each_row(
      conn, sql,
      [&](db::RowReader& row) {
        const std::int64_t day_id = row.peek_integer();
        if (day == day_id) {
          for (std::size_t i = 0; i < field_count<StoryDay>(); ++i) row.skip();
          out.push_back(',');
        } else {
          if (day) out.append("]},", 3);
          day = day_id;
          out.push_back('{');
          out.append(keys[0]);
          db::write_record<StoryDay>(row, out);
          out.push_back(',');
          out.append(keys[1]);
          out.push_back('[');
        }
        write_scene(row, others, out);
      },
      character_id));
  if (day) out.append("]}", 2);
  return ok_status();
}

Status write_unassigned_scenes(const db::Connection& conn, std::int64_t character_id, const CoCharacters& others,
                               db::RowText& out) {
  static const std::string sql = history_unassigned_scenes_query();
  bool first = true;
  return db::for_each_row(
      conn, sql,
      [&](db::RowReader& row) {
        if (!first) out.push_back(',');
        first = false;
        write_scene(row, others, out);
      },
      character_id);
}

// The history written straight from its rows, in the form of CharacterHistory.
Status write_history(const db::Connection& conn, std::int64_t character_id, JsonWriter& w) {
  static const std::string character_sql = character_select() + " WHERE id = ?1";
  const auto& keys = quoted_keys<CharacterHistory>();
  db::RowText out(w.raw_value());
  out.push_back('{');
  out.append(keys[0]);
  const Result<Unit> character = db::query_one(
      conn, character_sql,
      [&](db::RowReader& row) {
        db::write_record<Character>(row, out);
        return Unit{};
      },
      character_id);
  if (!character.ok()) {
    if (character.error().is_no_rows()) return CommandError::not_found();
    return character.error();
  }
  QM_TRY_ASSIGN(const CoCharacters others, CoCharacters::read(conn, character_id));
  out.push_back(',');
  out.append(keys[1]);
  out.push_back('[');
  QM_TRY(write_story_days(conn, character_id, others, out));
  out.append("],", 2);
  out.append(keys[2]);
  out.push_back('[');
  QM_TRY(write_unassigned_scenes(conn, character_id, others, out));
  out.append("]}", 2);
  return ok_status();
}

}  // namespace

Result<JsonText> character_history(const db::Connection& conn, std::int64_t character_id) {
  static db::ReplySize size;
  return db::written_reply(size, [&](JsonWriter& w) { return write_history(conn, character_id, w); });
}

}  // namespace qm
