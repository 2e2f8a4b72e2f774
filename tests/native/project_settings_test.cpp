// Project settings and the project overview through the dispatch.
#include <gtest/gtest.h>

#include "command_fixture.h"
#include "db/sqlite.h"

namespace qm::testing {
namespace {

// Runs the project settings and overview commands against a real project file and compares their
// replies, mostly as exact text. Each test starts with a new project open; SQL run on the same
// connection puts rows in place that the commands would not write themselves, and reads back what
// they stored. Since replies are compared as text, the key order and spacing of the default
// settings are part of what is checked. Reading settings is lenient and falls back to defaults,
// while setting them is strict and refuses wrong types.
constexpr const char* kDefaults =
    R"({"hidden_scene_columns":[],"split_character_columns":true,"quillamore_print_mode":"both",)"
    R"("costume_sheet_print_mode":"both"})";

struct ProjectSettingsCommands : CommandFixture {
  std::string file;
  void SetUp() override { file = create("p.db"); }
  // Writes the stored text behind the command's back.
  void store(const std::string& sql) {
    auto guard = db.lock();
    // A failed ASSERT returns from this function only; the calling test runs on.
    ASSERT_TRUE(guard.ok());
    ASSERT_TRUE(guard.value().connection().execute_batch(sql).ok()) << sql;
  }
  // On a failed query the error text is returned in place of the settings, so the comparison in
  // the test fails and shows the reason.
  std::string stored() {
    auto guard = db.lock();
    auto text = db::query_one(guard.value().connection(), "SELECT settings_json FROM project_settings WHERE id = 1",
                              [](db::RowReader& r) { return r.text(); });
    return text.ok() ? text.value() : text.error().text();
  }
};

TEST_F(ProjectSettingsCommands, StoredTextReading) {
  EXPECT_EQ(ok("get_project_settings"), kDefaults);
  // One bad part discards the whole text: a null flag, a null list entry, a repeated key or
  // trailing characters each give all the defaults. The last case is accepted: outer spaces and
  // the unknown key are ignored, the list keeps its order and its duplicate, and the two absent
  // keys are filled in.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"split_character_columns": null, "quillamore_print_mode": "x"})", kDefaults},
      {"not json", kDefaults},
      {R"({"quillamore_print_mode": "a", "quillamore_print_mode": "b"})", kDefaults},
      {R"({"hidden_scene_columns": ["a", null]})", kDefaults},
      {R"({} x)", kDefaults},
      {R"( {"hidden_scene_columns": ["b", "a", "b"], "other": [1], "costume_sheet_print_mode": "grid"} )",
       R"({"hidden_scene_columns":["b","a","b"],"split_character_columns":true,"quillamore_print_mode":"both",)"
       R"("costume_sheet_print_mode":"grid"})"},
  };
  for (const auto& [text, reply] : cases) {
    // The text is spliced between single quotes, so a case must not contain one.
    store("UPDATE project_settings SET settings_json = '" + text + "' WHERE id = 1");
    EXPECT_EQ(ok("get_project_settings"), reply) << text;
    EXPECT_EQ(stored(), text);  // never written back
  }
}

TEST_F(ProjectSettingsCommands, SetReplacesTheWholeText) {
  // An empty object is not a no-op: it stores every default.
  EXPECT_EQ(ok("set_project_settings", R"({"settings": {}})"), "null");
  EXPECT_EQ(stored(), kDefaults);
  // Keys left out get their defaults, not their former values, and unknown keys are dropped. The
  // print mode is free text here, so "odd" is kept.
  ok("set_project_settings",
     R"({"settings": {"split_character_columns": false, "extra": 1, "quillamore_print_mode": "odd"}})");
  EXPECT_EQ(stored(), R"({"hidden_scene_columns":[],"split_character_columns":false,"quillamore_print_mode":"odd",)"
                      R"("costume_sheet_print_mode":"both"})");
  EXPECT_EQ(ok("get_project_settings"), stored());

  // A null list and a null flag are errors here, although stored text with a null flag reads as
  // defaults. A missing settings key has its own wording, distinct from a null one.
  const std::pair<std::string, std::string> refused[] = {
      {R"({"settings": {"split_character_columns": null}})", "invalid type: null, expected a boolean"},
      {R"({"settings": {"split_character_columns": 1}})", "invalid type: integer `1`, expected a boolean"},
      {R"({"settings": {"hidden_scene_columns": ["a", 2]}})", "invalid type: integer `2`, expected a string"},
      {R"({"settings": {"hidden_scene_columns": null}})", "invalid type: null, expected a sequence"},
      {R"({"settings": null})", "invalid type: null, expected struct ProjectSettings"},
      {R"({})", "command set_project_settings missing required key settings"},
  };
  // Taken once before the loop, so a write by any of the refused calls would show at the end.
  const std::string before = stored();
  for (const auto& [args, text] : refused) {
    EXPECT_EQ(err("set_project_settings", args), "invalid args `settings` for command `set_project_settings`: " + text);
  }
  EXPECT_EQ(stored(), before);
}

TEST_F(ProjectSettingsCommands, MissingRowAndNoProject) {
  store("DELETE FROM project_settings");
  // A missing row is an error, unlike unreadable text in a row that exists.
  EXPECT_EQ(err("get_project_settings"), "Database error: Query returned no rows");
  // Setting must insert the row when there is none; a plain UPDATE would change nothing and the
  // next read would fail again.
  ok("set_project_settings", R"({"settings": {}})");
  EXPECT_EQ(ok("get_project_settings"), kDefaults);
  ok("close_project");
  EXPECT_EQ(err("get_project_settings"), "No project open");
  EXPECT_EQ(err("set_project_settings", R"({"settings": {}})"), "No project open");
  EXPECT_EQ(err("get_project_overview"), "No project open");
}

TEST_F(ProjectSettingsCommands, OverviewGroupsScenesByDayWithTheirCast) {
  EXPECT_EQ(ok("get_project_overview"), R"({"story_days":[],"unassigned_scenes":[]})");
  // Ids and insertion order disagree with the expected order on purpose: day id 2 has number 1,
  // and s1 at position 30 belongs after s2 at 10.
  store(R"sql(
    INSERT INTO story_day (id, day_number) VALUES (1, 2), (2, 1), (3, 3);
    INSERT INTO scene (id, scene_number, position, story_day_id) VALUES
      (1, 's1', 30, 1), (2, 's2', 10, 1), (3, 's3', 20, NULL), (4, 's4', 5, NULL), (5, 's5', 40, 2);
    INSERT INTO character (id, character_name, type, sort_position) VALUES
      (1, 'Stunt', 'stunt', 1), (2, 'Lead', 'principal', NULL), (3, 'Extra5', 'extra', 5), (4, 'ExtraN', 'extra', NULL);
    INSERT INTO scene_character (scene_id, character_id) VALUES (1, 1), (1, 4), (1, 2), (1, 3), (2, 2), (3, 2);
  )sql");
  const auto o = Json::parse(ok("get_project_overview"));
  const auto names = [](const Json& chars) {
    std::vector<std::string> out;
    for (const auto& c : chars) out.push_back(c["character_name"]);
    return out;
  };
  ASSERT_EQ(o["story_days"].size(), 3u);
  EXPECT_EQ(o["story_days"][0]["story_day"]["day_number"], 1);
  EXPECT_EQ(o["story_days"][0]["scenes"][0]["scene"]["scene_number"], "s5");
  EXPECT_EQ(o["story_days"][0]["scenes"][0]["characters"], Json::array());
  const auto& day2 = o["story_days"][1]["scenes"];
  // Stops the test before day2[1] is read out of range.
  ASSERT_EQ(day2.size(), 2u);
  EXPECT_EQ(day2[0]["scene"]["scene_number"], "s2");
  // Type outranks sort position: Lead has none yet comes first, and Stunt comes last with 1.
  // Within the extras, 5 goes before NULL.
  EXPECT_EQ(names(day2[1]["characters"]), (std::vector<std::string>{"Lead", "Extra5", "ExtraN", "Stunt"}));
  // A day without scenes is still listed, with an empty array.
  EXPECT_EQ(o["story_days"][2]["scenes"], Json::array());
  ASSERT_EQ(o["unassigned_scenes"].size(), 2u);
  EXPECT_EQ(o["unassigned_scenes"][0]["scene"]["scene_number"], "s4");
  EXPECT_EQ(names(o["unassigned_scenes"][1]["characters"]), std::vector<std::string>{"Lead"});
  // Whole records, in the reply's JSON form.
  EXPECT_EQ(o["unassigned_scenes"][1]["characters"][0].dump(),
            R"({"actor_name":null,"character_name":"Lead","character_type":"principal","id":2,"notes":null,)"
            R"("quantity":1,"role_number":null,"sort_position":null})");

  // A value of another kind fails the whole command.
  store("UPDATE scene SET title = x'ff' WHERE id = 4");
  EXPECT_EQ(err("get_project_overview"),
            "Database error: Scene \"s4\" (id 4): title holds a blob that is not UTF-8 text");
}

}  // namespace
}  // namespace qm::testing
