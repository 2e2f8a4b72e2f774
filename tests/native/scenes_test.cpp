// Scenes: positions on insert and reorder, the update's rules, the errors.
#include "breakdown_fixture.h"

namespace qm::testing {
namespace {

using Scenes = BreakdownTest;

// Runs the scene commands by name with JSON arguments and checks both the replies and, through
// SQL, the stored rows. Order lives in the position column: an insert takes the place after its
// anchor or after the last scene, and a reorder renumbers the listed scenes in steps of ten.
// Failing commands are checked for their exact message and for what they leave in the database,
// since some failures come after a change has already been committed.
TEST_F(Scenes, FirstInsertIntoEmptyProject) {
  Json scene = ok("insert_scene_after", R"({"afterId": null})");
  EXPECT_EQ(scene["position"], 1);
  EXPECT_EQ(scene["scene_number"], "");
  for (const char* key : {"story_day_id", "title", "synopsis", "notes", "location_id", "location_detail_id", "int_ext",
                          "time_of_day", "weather", "baseline_condition", "page_count", "shooting_date", "episode"}) {
    EXPECT_TRUE(scene[key].is_null()) << key;
  }
  EXPECT_EQ(scene["created_at"].get<std::string>().size(), 19u);  // "YYYY-MM-DD HH:MM:SS"
  EXPECT_EQ(ok("list_scenes"), Json::array({scene}));
  EXPECT_EQ(ok("get_scene", Json{{"id", scene["id"]}}.dump()), scene);
}

TEST_F(Scenes, InsertPositions) {
  const auto a = new_scene(), b = new_scene(), c = new_scene();
  ok("reorder_scenes", Json{{"ids", {a, b, c}}}.dump());  // 10, 20, 30
  const auto position = [&](std::int64_t id) {
    return sql_int("SELECT position FROM scene WHERE id = " + std::to_string(id));
  };

  // The new scene takes 10 + 1 = 11, and every scene behind it moves up by two, even though the
  // gap had room: 20 becomes 22 and 30 becomes 32.
  Json after_a = ok("insert_scene_after", Json{{"afterId", a}}.dump());
  EXPECT_EQ(after_a["position"], 11);
  EXPECT_EQ(position(a), 10);
  EXPECT_EQ(position(b), 22);
  EXPECT_EQ(position(c), 32);

  // Nothing follows c, so this is simply 32 + 1.
  EXPECT_EQ(ok("insert_scene_after", Json{{"afterId", c}}.dump())["position"], 33);
  // Without an afterId the scene goes to the end, one past the highest position, 33.
  EXPECT_EQ(ok("insert_scene_after")["position"], 34);
  EXPECT_EQ(ids(ok("list_scenes")).front(), a);
  EXPECT_EQ(ids(ok("list_scenes"))[1], after_a["id"].get<std::int64_t>());
}

TEST_F(Scenes, InsertAfterUnknownSceneChangesNothing) {
  const auto a = new_scene();
  // The unknown anchor must fail before any row is added or shifted; the count and the position
  // below prove it.
  EXPECT_EQ(fail_text("insert_scene_after", R"({"afterId": 999})"), "Database error: Query returned no rows");
  EXPECT_EQ(sql_int("SELECT COUNT(*) FROM scene"), 1);
  EXPECT_EQ(sql_int("SELECT position FROM scene WHERE id = " + std::to_string(a)), 1);
}

TEST_F(Scenes, Reorder) {
  const auto a = new_scene(), b = new_scene(), c = new_scene(), unlisted = new_scene();
  ok("reorder_scenes", Json{{"ids", {c, a, b}}}.dump());
  // A scene missing from the ids is not renumbered. Its small position sorts it ahead of the
  // listed ones, which start at 10.
  EXPECT_EQ(ids(ok("list_scenes")), (std::vector<std::int64_t>{unlisted, c, a, b}));  // unlisted keeps 7
  EXPECT_EQ(sql_int("SELECT position FROM scene WHERE id = " + std::to_string(c)), 10);
  EXPECT_EQ(sql_int("SELECT position FROM scene WHERE id = " + std::to_string(a)), 20);
  EXPECT_EQ(sql_int("SELECT position FROM scene WHERE id = " + std::to_string(b)), 30);

  EXPECT_TRUE(ok("reorder_scenes", R"({"ids": []})").is_null());
  // An id's place in the list counts even when no scene has it: a gets 10, 999 uses up 20 without
  // an error, and a then gets 30.
  EXPECT_TRUE(ok("reorder_scenes", Json{{"ids", {a, 999, a}}}.dump()).is_null());  // last place wins
  EXPECT_EQ(sql_int("SELECT position FROM scene WHERE id = " + std::to_string(a)), 30);
}

TEST_F(Scenes, UpdateWritesFieldsTrimsEpisodeOnly) {
  const auto id = new_scene();
  const auto day = new_story_day(1);
  // The position and the unknown key are accepted without an error and have no effect. The episode
  // ends in a no-break space, so trimming has to cover more than ASCII white space.
  Json input = {{"id", id},
                {"scene_number", "12A"},
                {"story_day_id", day},
                {"position", 500},
                {"title", "  Dawn "},
                {"int_ext", "INT/EXT"},
                {"time_of_day", "NIGHT"},
                {"page_count", "1 3/8"},
                {"episode", " \t101\u00a0"},
                {"unknown", 1}};
  Json scene = ok("update_scene", Json{{"input", input}}.dump());
  EXPECT_EQ(scene["scene_number"], "12A");
  EXPECT_EQ(scene["story_day_id"], day);
  EXPECT_EQ(scene["position"], 1);  // never written by an update
  EXPECT_EQ(scene["title"], "  Dawn ");
  EXPECT_EQ(scene["episode"], "101");
  EXPECT_EQ(ok("get_scene", Json{{"id", id}}.dump()), scene);

  // Absent optionals clear their columns; white space only is no episode.
  Json cleared = ok("update_scene", Json{{"input", {{"id", id}, {"scene_number", ""}, {"episode", "   "}}}}.dump());
  // An update replaces the whole set of editable fields, so a caller must send back whatever it
  // wants to keep. An empty scene number stays an empty text, while an empty episode becomes null.
  EXPECT_EQ(cleared["scene_number"], "");
  EXPECT_TRUE(cleared["story_day_id"].is_null());
  EXPECT_TRUE(cleared["title"].is_null());
  EXPECT_TRUE(cleared["episode"].is_null());
  EXPECT_EQ(cleared["created_at"], scene["created_at"]);
}

TEST_F(Scenes, UpdateFailures) {
  close_project();
  // The missing id is reported although no project is open, so the arguments are checked first.
  EXPECT_EQ(fail_text("update_scene", R"({"input": {"scene_number": "1"}})"), "Missing id");
  EXPECT_EQ(fail_text("update_scene", R"({"input": {"id": 1, "scene_number": "1"}})"), "No project open");
  // Called by hand to have a project open again for the remaining checks.
  SetUp();

  // The two commands word an unknown id differently: the update passes on the database's message,
  // get_scene has its own.
  EXPECT_EQ(fail_text("update_scene", R"({"input": {"id": 77, "scene_number": "1"}})"),
            "Database error: Query returned no rows");
  EXPECT_EQ(fail_text("get_scene", R"({"id": 77})"), "Not found");

  const auto id = new_scene("5");
  const std::string bad_check =
      fail_text("update_scene", Json{{"input", {{"id", id}, {"scene_number", "6"}, {"int_ext", "int"}}}}.dump());
  // rfind from position 0 tests for a prefix, which leaves the rest of SQLite's message open.
  EXPECT_EQ(bad_check.rfind("Database error: CHECK constraint failed", 0), 0u) << bad_check;
  EXPECT_EQ(
      fail_text("update_scene", Json{{"input", {{"id", id}, {"scene_number", "6"}, {"story_day_id", 999}}}}.dump()),
      "Database error: FOREIGN KEY constraint failed");
  // Both refused updates also carried the number "6"; finding "5" shows that no part of them was
  // kept.
  EXPECT_EQ(ok("get_scene", Json{{"id", id}}.dump())["scene_number"], "5");
}

TEST_F(Scenes, DeleteAndStoryDay) {
  const auto id = new_scene("1");
  const auto other = new_scene("2");
  const auto day = new_story_day(3);
  const auto character = new_character("Ann");
  // Gives the scene a scene_character row, so that the count at the end shows the delete removing
  // it too.
  cast(id, character);

  EXPECT_TRUE(ok("assign_scene_to_story_day", Json{{"sceneId", id}, {"storyDayId", day}}.dump()).is_null());
  EXPECT_EQ(ok("get_scene", Json{{"id", id}}.dump())["story_day_id"], day);
  ok("assign_scene_to_story_day", Json{{"sceneId", id}, {"storyDayId", nullptr}}.dump());
  Json scene = ok("get_scene", Json{{"id", id}}.dump());
  EXPECT_TRUE(scene["story_day_id"].is_null());
  // Clearing the story day touches that column alone, unlike update_scene, which would have
  // cleared absent fields.
  EXPECT_EQ(scene["scene_number"], "1");
  EXPECT_EQ(fail_text("assign_scene_to_story_day", Json{{"sceneId", id}, {"storyDayId", 999}}.dump()),
            "Database error: FOREIGN KEY constraint failed");

  EXPECT_TRUE(ok("delete_scene", Json{{"id", id}}.dump()).is_null());
  // Deleting an id that is already gone succeeds quietly.
  EXPECT_TRUE(ok("delete_scene", Json{{"id", id}}.dump()).is_null());
  EXPECT_EQ(ids(ok("list_scenes")), std::vector<std::int64_t>{other});
  EXPECT_EQ(sql_int("SELECT COUNT(*) FROM scene_character"), 0);
}

TEST_F(Scenes, UpdateStaysWhenPruningFails) {
  const auto id = new_scene("1");
  // Make the clean-up's first statement fail after the update has committed
  // (a trigger of the connection: a file's own triggers are switched off).
  sql("CREATE TEMP TRIGGER no_detail_delete BEFORE DELETE ON location_detail BEGIN SELECT RAISE(ABORT, 'kept'); END;"
      "INSERT INTO location (name, auto_created) VALUES ('L', 1);"
      "INSERT INTO location_detail (location_id, name, auto_created) VALUES (last_insert_rowid(), 'D', 1);");
  // The rows inserted above are an automatically created location and detail that no scene uses,
  // so the clean-up has something to delete and the trigger fires. The caller gets an error
  // although the new number is stored.
  EXPECT_EQ(fail_text("update_scene", Json{{"input", {{"id", id}, {"scene_number", "2"}}}}.dump()),
            "Database error: kept");
  EXPECT_EQ(ok("get_scene", Json{{"id", id}}.dump())["scene_number"], "2");
  EXPECT_EQ(fail_text("delete_scene", Json{{"id", id}}.dump()), "Database error: kept");
  // The delete behaves the same way: it reports the failed clean-up, but the scene is gone.
  EXPECT_EQ(sql_int("SELECT COUNT(*) FROM scene"), 0);
}

TEST_F(Scenes, StoredValueOfWrongKindFailsTheWholeList) {
  new_scene();
  const auto bad = new_scene();
  // SQLite keeps a text it cannot convert even in a numeric column, so the bad value reaches the
  // reader.
  sql("UPDATE scene SET position = 'late' WHERE id = " + std::to_string(bad));
  const std::string named = "Database error: Scene \"\" (id " + std::to_string(bad) + "): ";
  EXPECT_EQ(fail_text("list_scenes"), named + "position holds the text \"late\" where a whole number belongs");
  // Position is repaired first, leaving the title as the only bad value. Byte c3 opens a two-byte
  // UTF-8 sequence, and 28 cannot continue it.
  sql("UPDATE scene SET position = 2, title = CAST(x'c328' AS TEXT) WHERE id = " + std::to_string(bad));
  EXPECT_EQ(fail_text("get_scene", Json{{"id", bad}}.dump()), named + "title holds text that is not valid UTF-8");
}

TEST_F(Scenes, NoProjectOpen) {
  close_project();
  for (const char* name : {"list_scenes", "insert_scene_after"}) EXPECT_EQ(fail_text(name), "No project open");
  EXPECT_EQ(fail_text("reorder_scenes", R"({"ids": [1]})"), "No project open");
}

}  // namespace
}  // namespace qm::testing
