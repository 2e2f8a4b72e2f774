// A character's scene history: grouping by story day, the unassigned scenes,
// actor notes and the other characters of each scene.
#include <map>

#include "breakdown_fixture.h"
#include "commands/characters/character_row.h"
#include "commands/scenes/scene_row.h"
#include "commands/story_days/story_day_row.h"
#include "core/records_json.h"
#include "db/record_row.h"

namespace qm::testing {
namespace {

// Adds typed reads of single rows, so that a test can build the history it expects from the stored
// records and not from the reply under test.
class CharacterHistoryCommand : public BreakdownTest {
 protected:
  // The select text must end where a WHERE clause can follow, since the condition is appended and
  // the id bound to ?1. A failed read fails the test and returns a default record, so the caller
  // can go on.
  template <Described R>
  R read(const std::string& select, std::int64_t id) {
    auto guard = state.lock();
    EXPECT_TRUE(guard.ok());
    auto record = db::query_one(guard->connection(), select + " WHERE id = ?1", db::record_from_row<R>, id);
    EXPECT_TRUE(record.ok()) << select << " " << id;
    return record.ok() ? record.value() : R{};
  }
  Scene scene_record(std::int64_t id) { return read<Scene>(scene_select(), id); }
  StoryDay day_record(std::int64_t id) { return read<StoryDay>(story_day_select() + "", id); }
  Character character_record(std::int64_t id) { return read<Character>(character_select(), id); }
};

TEST_F(CharacterHistoryCommand, UnknownAndEmpty) {
  // An unknown id is rejected, while a known character without scenes succeeds with empty arrays,
  // not nulls or absent keys.
  EXPECT_EQ(fail_text("get_character_quillamore", R"({"characterId": 5})"), "Not found");
  const auto alone = new_character("Alone");
  Json h = ok("get_character_quillamore", Json{{"characterId", alone}}.dump());
  EXPECT_EQ(h["character"]["character_name"], "Alone");
  EXPECT_EQ(h["story_days"], Json::array());
  EXPECT_EQ(h["unassigned_scenes"], Json::array());
}

TEST_F(CharacterHistoryCommand, GroupsAndOrders) {
  const auto me = new_character("Me");
  const auto d1 = new_story_day(1), d2 = new_story_day(2);
  new_story_day(3);  // none of my scenes: not listed
  const auto s1 = new_scene("1"), s2 = new_scene("2"), s3 = new_scene("3"), s4 = new_scene("4"), s5 = new_scene("5");
  // Positions 1..5 follow insertion; days: s1,s3 on day 2, s2 on day 1, s4 and s5 unassigned.
  for (auto [scene, day] : {std::pair{s1, d2}, {s2, d1}, {s3, d2}}) {
    ok("assign_scene_to_story_day", Json{{"sceneId", scene}, {"storyDayId", day}}.dump());
  }
  // Casting runs from the last scene to the first, so an answer in casting order would fail the
  // checks below.
  for (auto s : {s5, s4, s3, s2, s1}) cast(s, me);
  ok("update_actor_notes", Json{{"sceneId", s3}, {"characterId", me}, {"actorNotes", "mine"}}.dump());

  Json h = ok("get_character_quillamore", Json{{"characterId", me}}.dump());
  ASSERT_EQ(h["story_days"].size(), 2u);
  // Day 1 comes first although its only scene, s2, stands after s1 of day 2: groups go by day
  // number, and the scenes inside a group by position, here s1 then s3.
  EXPECT_EQ(h["story_days"][0]["story_day"]["id"], d1);
  ASSERT_EQ(h["story_days"][0]["scenes"].size(), 1u);
  EXPECT_EQ(h["story_days"][0]["scenes"][0]["scene"]["id"], s2);
  std::vector<std::int64_t> day2;
  for (const auto& q : h["story_days"][1]["scenes"]) day2.push_back(q["scene"]["id"].get<std::int64_t>());
  EXPECT_EQ(day2, (std::vector<std::int64_t>{s1, s3}));
  // The note was set on s3, the second scene of day 2; s1 has none and must show null, not an
  // empty string.
  EXPECT_EQ(h["story_days"][1]["scenes"][1]["actor_notes"], "mine");
  EXPECT_TRUE(h["story_days"][1]["scenes"][0]["actor_notes"].is_null());
  std::vector<std::int64_t> unassigned;
  for (const auto& q : h["unassigned_scenes"]) unassigned.push_back(q["scene"]["id"].get<std::int64_t>());
  EXPECT_EQ(unassigned, (std::vector<std::int64_t>{s4, s5}));
  EXPECT_EQ(h["unassigned_scenes"][0]["co_principals"], Json::array());
  EXPECT_EQ(h["unassigned_scenes"][0]["co_extras"], Json::array());
}

TEST_F(CharacterHistoryCommand, OtherCharactersSplitAndOrdered) {
  const auto me = new_character("Me");
  const auto scene = new_scene("1");
  const auto p = new_character("P");
  // The three stunt and double characters are created in the reverse of their expected order, so
  // sorting by id alone would give SD, D, ST and fail.
  const auto sd = new_character("SD", "stuntdouble");
  const auto d = new_character("D", "double");
  const auto st = new_character("ST", "stunt");
  const auto e1 = new_character("E1", "extra");  // sort_position 10
  const auto e2 = new_character("E2", "extra");  // 20
  const auto e0 = new_character("E0", "extra");
  sql("UPDATE character SET sort_position = NULL WHERE id = " + std::to_string(e0));
  // The character asked about is cast too, but must not appear among the others.
  for (auto c : {me, sd, e0, d, e2, st, p, e1}) cast(scene, c);
  ok("update_actor_notes", Json{{"sceneId", scene}, {"characterId", p}, {"actorNotes", "theirs"}}.dump());

  Json q = ok("get_character_quillamore", Json{{"characterId", me}}.dump())["unassigned_scenes"][0];
  EXPECT_EQ(names(q["co_principals"], "character_name"), std::vector<std::string>{"P"});
  // Kind is compared first: extra, stunt, double, stuntdouble. Within the extras the positions 10
  // and 20 give E1 and E2, and E0 without a position goes last.
  EXPECT_EQ(names(q["co_extras"], "character_name"), (std::vector<std::string>{"E1", "E2", "E0", "ST", "D", "SD"}));
  // P's note belongs to P's own casting, so it must not surface as the note of the character asked
  // about.
  EXPECT_TRUE(q["actor_notes"].is_null());
}

// Characters of one kind and sort position (or none) follow one another by
// id, whatever order they were cast in.
TEST_F(CharacterHistoryCommand, OtherCharactersOfEqualPlaceFollowTheirIds) {
  const auto me = new_character("Me");
  const auto one = new_scene("1"), two = new_scene("2");
  std::vector<std::int64_t> extras;
  for (const char* name : {"A", "B", "C", "D", "E"}) extras.push_back(new_character(name, "extra"));
  const auto p1 = new_character("P1"), p2 = new_character("P2");
  // A, C and E tie at 5 while B and D have no position, so the expected order is A, C, E by id and
  // then B, D by id.
  sql("UPDATE character SET sort_position = 5 WHERE character_name IN ('A', 'C', 'E', 'P1', 'P2')");
  sql("UPDATE character SET sort_position = NULL WHERE character_name IN ('B', 'D')");
  // The two scenes are cast in different orders and must still list the same sequence, which rules
  // out an order that merely follows the rows of the cast.
  for (auto c : {extras[4], p2, extras[3], me, extras[0], extras[1], p1, extras[2]}) cast(one, c);
  for (auto c : {extras[2], extras[1], p1, extras[0], me, p2, extras[3], extras[4]}) cast(two, c);

  Json scenes = ok("get_character_quillamore", Json{{"characterId", me}}.dump())["unassigned_scenes"];
  ASSERT_EQ(scenes.size(), 2u);
  for (const auto& scene : scenes) {
    EXPECT_EQ(names(scene["co_principals"], "character_name"), (std::vector<std::string>{"P1", "P2"}));
    EXPECT_EQ(names(scene["co_extras"], "character_name"), (std::vector<std::string>{"A", "C", "E", "B", "D"}));
  }
}

// Both days carry number 1, so only scene position orders the rows: s1 on a, s2 on b, s3 on a. A
// group ends whenever the day changes from one scene to the next, which gives three groups and
// lists day a twice. Merging by day id would give two.
TEST_F(CharacterHistoryCommand, EqualDayNumbersInterleavedGiveSeparateGroups) {
  const auto me = new_character("Me");
  const auto a = new_story_day(1), b = new_story_day(1);
  const auto s1 = new_scene(), s2 = new_scene(), s3 = new_scene();
  for (auto [scene, day] : {std::pair{s1, a}, {s2, b}, {s3, a}}) {
    ok("assign_scene_to_story_day", Json{{"sceneId", scene}, {"storyDayId", day}}.dump());
    cast(scene, me);
  }
  Json days = ok("get_character_quillamore", Json{{"characterId", me}}.dump())["story_days"];
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(days[0]["story_day"]["id"], a);
  EXPECT_EQ(days[1]["story_day"]["id"], b);
  EXPECT_EQ(days[2]["story_day"]["id"], a);
}

// The reply is, byte for byte, what the record writer gives for the history
// put together here from the same rows: days and unassigned scenes, the other
// characters of each kind in order (ties by id, no sort position last), nulls,
// actor notes (the character's own only), escapes and non-ASCII text.
TEST_F(CharacterHistoryCommand, SameBytesAsTheRecordWriter) {
  const auto me = new_character("Me");
  const auto d1 = new_story_day(1), d2 = new_story_day(2);
  const auto s1 = new_scene("1"), s2 = new_scene("2"), s3 = new_scene("3"), s4 = new_scene("4"), s5 = new_scene("5"),
             s6 = new_scene("6");
  for (auto [scene, day] : {std::pair{s1, d2}, {s2, d1}, {s3, d2}, {s6, d1}}) {
    ok("assign_scene_to_story_day", Json{{"sceneId", scene}, {"storyDayId", day}}.dump());
  }
  const auto p1 = new_character("P1"), p2 = new_character("P2"), p3 = new_character("P3");
  const auto e1 = new_character("E1", "extra"), e2 = new_character("E2", "extra"), e3 = new_character("Émile", "extra");
  const auto st = new_character("ST", "stunt"), dbl = new_character("DB", "double"),
             sd = new_character("SD", "stuntdouble");
  // The assignments are spliced in as raw SQL, so text values bring their own single quotes.
  const auto set = [&](const char* table, std::int64_t id, const std::string& assignments) {
    sql(std::string("UPDATE ") + table + " SET " + assignments + " WHERE id = " + std::to_string(id));
  };
  // P1 and P2 tie and fall back to id order, while P3 has no position and goes last. ST gets
  // position 1, below E2's 7, yet must still follow the extras, because kind outranks position.
  for (auto c : {p1, p2}) set("character", c, "sort_position = 5");
  for (auto c : {p3, e1, e3, dbl}) set("character", c, "sort_position = NULL");
  set("character", e2, "sort_position = 7");
  set("character", st, "sort_position = 1");
  set("character", sd, "sort_position = 2");
  set("character", me, "actor_name = 'Zoë \"Z\" Ünal', quantity = 3, role_number = '7a'");
  set("character", p1, "notes = 'tab\there\x01', actor_name = ''");
  set("story_day", d1, "title = 'Tag \"eins\" – ü', notes = 'a\nb'");
  set("story_day", d2, "date = '2025-03-01'");
  set("scene", s1, "synopsis = 'say \"hi\"\\\n\tcafé\x01 ☃', episode = ' E1 ', shooting_date = ''");
  set("scene", s2, "title = 'Ärger'");
  // Scene 6 has a story day but not the character asked about, so it must be missing from the
  // reply. Scene 3 has nobody else, which covers two empty lists.
  const std::vector<std::pair<std::int64_t, std::vector<std::int64_t>>> casts = {
      {s1, {me, e3, p2, sd, e1, p1, st}}, {s2, {p3, me, e2, e1, dbl, p1}}, {s3, {me}},
      {s4, {e3, e2, me, p2, p1, p3}},     {s5, {me, sd, dbl, st}},         {s6, {p1, e1}},
  };
  for (const auto& [scene, people] : casts) {
    for (auto c : people) cast(scene, c);
  }
  // The value is an SQL expression, not plain text, which lets the first note append a line break
  // with char(10).
  const auto actor_notes = [&](std::int64_t scene, std::int64_t who, const std::string& value) {
    sql("UPDATE scene_character SET actor_notes = " + value + " WHERE scene_id = " + std::to_string(scene) +
        " AND character_id = " + std::to_string(who));
  };
  actor_notes(s2, me, "'ça \"va\"' || char(10)");
  // An empty note must stay an empty string in the reply, distinct from the null of a scene with
  // no note.
  actor_notes(s4, me, "''");
  actor_notes(s1, p1, "'theirs'");

  // The records are read only after all updates above, so they hold the final values. The expected
  // history keeps references into this map, which therefore has to outlive it; at() throws for an
  // id that was not loaded.
  std::map<std::int64_t, Character> people;
  for (auto c : {p1, p2, p3, e1, e2, e3, st, dbl, sd}) people.emplace(c, character_record(c));
  using Refs = std::vector<std::reference_wrapper<const Character>>;
  const auto refs = [&](std::initializer_list<std::int64_t> list) {
    Refs out;
    for (auto c : list) out.push_back(std::cref(people.at(c)));
    return out;
  };
  // The lists are taken in the order given, so each one written below states the expected sorting
  // by hand.
  const auto scene = [&](std::int64_t s, std::optional<std::string> notes, Refs principals, Refs extras) {
    return HistoryScene{scene_record(s), std::move(notes), std::move(principals), std::move(extras)};
  };
  // Scene 1 was cast as E3, P2, SD, E1, P1, ST. It is expected as P1, P2 and then E1, E3, ST, SD:
  // the extras tie without a position and go by id, and ST and SD follow by kind. Its note is null
  // because only P1 has one there.
  const CharacterHistory expected{
      character_record(me),
      {
          HistoryStoryDay{day_record(d1), {scene(s2, "ça \"va\"\n", refs({p1, p3}), refs({e2, e1, dbl}))}},
          HistoryStoryDay{
              day_record(d2),
              {scene(s1, std::nullopt, refs({p1, p2}), refs({e1, e3, st, sd})), scene(s3, std::nullopt, {}, {})}},
      },
      {scene(s4, "", refs({p1, p2, p3}), refs({e2, e3})), scene(s5, std::nullopt, {}, refs({st, dbl, sd}))},
  };
  JsonWriter records;
  write_json(records, expected);
  // The raw reply is needed here, since parsing it as ok() does would hide differences in
  // escaping, spacing or key order.
  const CommandReply reply = call("get_character_quillamore", Json{{"characterId", me}}.dump());
  ASSERT_TRUE(reply.ok) << reply.json;
  EXPECT_EQ(reply.json, records.text());
}

}  // namespace
}  // namespace qm::testing
