// Costumes and their scene assignments: the wardrobe order, the upsert's
// checks, the three validation objects and the assignment commands.
#include "breakdown_fixture.h"

namespace qm::testing {
namespace {

class Costumes : public BreakdownTest {
 protected:
  // Creates a costume with only the required fields and returns its id; ok() fails the test if the
  // upsert is refused.
  std::int64_t new_costume(std::int64_t character, const std::string& name) {
    return ok("upsert_costume", Json{{"input", {{"character_id", character}, {"name", name}}}}.dump())["id"]
        .get<std::int64_t>();
  }
  // Arguments shared by the assignment commands. They name no character, because the costume
  // already determines it.
  std::string pair(std::int64_t scene, std::int64_t costume) {
    return Json{{"sceneId", scene}, {"costumeId", costume}}.dump();
  }
  Json assignments(std::int64_t character) {
    return ok("list_character_scene_costumes", Json{{"characterId", character}}.dump());
  }
};

TEST_F(Costumes, WardrobeOrder) {
  const auto who = new_character("A");
  // Inserted out of order so that the list has to sort: letter case does not separate "A" and "a"
  // from "b", and the non-ASCII "Ä" goes after the ASCII letters.
  for (const char* name : {"b", "Ärmel", "A", "a"}) new_costume(who, name);
  EXPECT_EQ(names(ok("list_character_costumes", Json{{"characterId", who}}.dump()), "name"),
            (std::vector<std::string>{"A", "a", "b", "Ärmel"}));
  EXPECT_EQ(ok("list_character_costumes", R"({"characterId": 999})"), Json::array());
}

TEST_F(Costumes, Upsert) {
  const auto who = new_character("A"), other = new_character("B");
  // An empty name is accepted, and empty text stays distinct from null: the description sent as ""
  // comes back as "", while the notes left out come back as null.
  Json made = ok("upsert_costume", Json{{"input", {{"character_id", who}, {"name", ""}, {"description", ""}}}}.dump());
  EXPECT_EQ(made["name"], "");
  EXPECT_EQ(made["description"], "");
  EXPECT_TRUE(made["notes"].is_null());
  const auto id = made["id"];

  // An update replaces the optional fields as a whole, so the missing description turns from ""
  // into null. The creation time and the character stay as they were.
  Json changed = ok("upsert_costume",
                    Json{{"input", {{"id", id}, {"character_id", who}, {"name", "Coat"}, {"notes", "n"}}}}.dump());
  EXPECT_EQ(changed, (Json{{"id", id},
                           {"character_id", who},
                           {"name", "Coat"},
                           {"description", nullptr},
                           {"notes", "n"},
                           {"created_at", made["created_at"]}}));

  // The other character exists, so this is refused for the change of owner alone. The rejection is
  // an object with a code, not plain text.
  EXPECT_EQ(fail("upsert_costume", Json{{"input", {{"id", id}, {"character_id", other}, {"name", "X"}}}}.dump()),
            (Json{{"code", "costume_character_immutable"},
                  {"message", "A costume's character cannot be changed after creation"}}));
  EXPECT_EQ(fail_text("upsert_costume", Json{{"input", {{"id", 999}, {"character_id", who}, {"name", "X"}}}}.dump()),
            "Not found");
  // A new costume for an unknown character answers "Not found", not the foreign key text that
  // casting into an unknown scene gives.
  EXPECT_EQ(fail_text("upsert_costume", R"({"input": {"character_id": 999, "name": "X"}})"), "Not found");
  EXPECT_EQ(sql_int("SELECT COUNT(*) FROM costume"), 1);
  // The stored row still equals the last successful update, so none of the three refused calls
  // left a partial change.
  EXPECT_EQ(ok("list_character_costumes", Json{{"characterId", who}}.dump())[0], changed);
}

TEST_F(Costumes, AssignmentValidationObjects) {
  const auto who = new_character("A");
  const auto scene = new_scene();
  const auto coat = new_costume(who, "coat");
  const Json not_in_scene = {{"code", "costume_character_not_in_scene"},
                             {"message", "Cannot assign costume: its character is not in this scene"}};
  // The character exists but was not cast in the scene. An unknown scene gives the same answer,
  // since nobody is cast there either.
  EXPECT_EQ(fail("set_scene_character_costume", pair(scene, coat)), not_in_scene);
  EXPECT_EQ(fail("set_scene_character_costume", pair(999, coat)), not_in_scene);
  // An unknown costume has its own code. The costume must be found first, as it tells which
  // character's casting to look for.
  EXPECT_EQ(fail("set_scene_character_costume", pair(scene, 999)),
            (Json{{"code", "costume_not_found"}, {"message", "Costume does not exist"}}));
  EXPECT_EQ(sql_int("SELECT COUNT(*) FROM scene_character_costume"), 0);
}

TEST_F(Costumes, ReplacingKeepsNotesAndFlag) {
  const auto who = new_character("A");
  const auto scene = new_scene();
  cast(scene, who);
  const auto a = new_costume(who, "a"), b = new_costume(who, "b");
  EXPECT_TRUE(ok("set_scene_character_costume", pair(scene, a)).is_null());
  // A fresh assignment starts without notes and is shown in the costume sheet.
  EXPECT_EQ(assignments(who), Json::array({{{"scene_id", scene},
                                            {"character_id", who},
                                            {"costume_id", a},
                                            {"notes", nullptr},
                                            {"show_in_costume_sheet", true}}}));
  ok("update_costume_assignment", Json{{"sceneId", scene}, {"costumeId", a}, {"notes", "torn"}}.dump());
  // Run twice because setting the flag to the value it already has must also succeed, not be
  // mistaken for a missing assignment.
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(ok("set_costume_assignment_visibility",
                   Json{{"sceneId", scene}, {"costumeId", a}, {"showInCostumeSheet", false}}.dump())
                    .is_null());
  }
  // A character wears one costume per scene, so the first call switches the existing assignment
  // from a to b and the second repeats it. Both must keep "torn" and the hidden flag instead of
  // restoring the starting values.
  ok("set_scene_character_costume", pair(scene, b));
  ok("set_scene_character_costume", pair(scene, b));
  EXPECT_EQ(assignments(who), Json::array({{{"scene_id", scene},
                                            {"character_id", who},
                                            {"costume_id", b},
                                            {"notes", "torn"},
                                            {"show_in_costume_sheet", false}}}));

  // The replaced costume no longer names the assignment.
  EXPECT_EQ(fail_text("update_costume_assignment", pair(scene, a)), "Not found");
  EXPECT_EQ(fail_text("set_costume_assignment_visibility",
                      Json{{"sceneId", scene}, {"costumeId", a}, {"showInCostumeSheet", true}}.dump()),
            "Not found");
  // Removing the replaced costume succeeds without effect; the assignment now belongs to b and has
  // to remain.
  EXPECT_TRUE(ok("remove_costume_from_scene", pair(scene, a)).is_null());
  EXPECT_EQ(assignments(who).size(), 1u);
  ok("update_costume_assignment", pair(scene, b));  // absent notes clear them
  EXPECT_TRUE(assignments(who)[0]["notes"].is_null());
  ok("remove_costume_from_scene", pair(scene, b));
  EXPECT_EQ(assignments(who), Json::array());
}

TEST_F(Costumes, AssignmentsEndWithCastOrCostume) {
  const auto who = new_character("A");
  const auto s1 = new_scene(), s2 = new_scene();
  cast(s1, who);
  cast(s2, who);
  const auto coat = new_costume(who, "coat");
  ok("set_scene_character_costume", pair(s1, coat));
  ok("set_scene_character_costume", pair(s2, coat));
  // Leaving the cast ends the assignment in s1. Casting the character again does not bring it
  // back, so only s2 is listed.
  ok("remove_character_from_scene", Json{{"sceneId", s1}, {"characterId", who}}.dump());
  cast(s1, who);
  EXPECT_EQ(ids(assignments(who), "scene_id"), std::vector<std::int64_t>{s2});
  // Deleting the costume also ends the assignment in s2, although the character is still cast
  // there.
  EXPECT_TRUE(ok("delete_costume", Json{{"id", coat}}.dump()).is_null());
  EXPECT_EQ(fail_text("delete_costume", Json{{"id", coat}}.dump()), "Not found");
  EXPECT_EQ(assignments(who), Json::array());
}

TEST_F(Costumes, SceneAndCostumeListings) {
  const auto scene = new_scene();
  const auto extra = new_character("Crowd", "extra", "1");
  const auto two = new_character("Two", "principal", "2");
  const auto blank = new_character("Blank", "principal", nullptr);
  const auto ten = new_character("Ten", "principal", "10");
  // Each character is cast before the costume is set, because an assignment needs the casting. The
  // order here differs from the expected one, so the list cannot pass by insertion order.
  for (auto c : {extra, two, blank, ten}) {
    cast(scene, c);
    ok("set_scene_character_costume", pair(scene, new_costume(c, "k")));
  }
  Json list = ok("list_scene_costumes", Json{{"sceneId", scene}}.dump());
  std::vector<std::string> order;
  for (const auto& sc : list) order.push_back(sc["character"]["character_name"].get<std::string>());
  // Same order as the cast lists: principals first, with "10" before "2" as text and the missing
  // number after them, then the extra despite its "1".
  EXPECT_EQ(order, (std::vector<std::string>{"Ten", "Two", "Blank", "Crowd"}));
  EXPECT_EQ(list[0]["costume"]["name"], "k");
  EXPECT_EQ(list[0]["show_in_costume_sheet"], true);

  // A costume's scenes: by day number (days first), then position.
  const auto who = new_character("W");
  const auto coat = new_costume(who, "coat");
  const auto d1 = new_story_day(1), d2 = new_story_day(2);
  std::vector<std::int64_t> scenes;
  for (int i = 0; i < 5; ++i) scenes.push_back(new_scene());
  // Scenes 2 and 4 are on day 1, scene 1 is on day 2, and scenes 0 and 3 have no day. That gives
  // 2, 4, 1, 0, 3: by day number, undated scenes last, and by position where the day is equal.
  const std::pair<std::size_t, std::optional<std::int64_t>> days[] = {
      {0, std::nullopt}, {1, d2}, {2, d1}, {3, std::nullopt}, {4, d1}};
  for (const auto& [i, day] : days) {
    if (day) ok("assign_scene_to_story_day", Json{{"sceneId", scenes[i]}, {"storyDayId", *day}}.dump());
    cast(scenes[i], who);
    ok("set_scene_character_costume", pair(scenes[i], coat));
  }
  std::vector<std::int64_t> got;
  for (const auto& cs : ok("list_costume_scenes", Json{{"costumeId", coat}}.dump())) got.push_back(cs["scene"]["id"]);
  EXPECT_EQ(got, (std::vector<std::int64_t>{scenes[2], scenes[4], scenes[1], scenes[0], scenes[3]}));
}

}  // namespace
}  // namespace qm::testing
