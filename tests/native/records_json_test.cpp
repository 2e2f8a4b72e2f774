// Every record has one JSON form: all keys in declaration order, null for no
// value, lists never null.
#include "core/records_json.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Serialises hand-built records with write_json and compares the resulting text, so key order,
// nulls, escaping and nesting are pinned down to the character. The tests pass their values
// through to_json, which starts a fresh JsonWriter on each call, so nothing one writer holds can
// carry over into another expectation. bare_scene supplies the scene that the larger records are
// built around.
template <class T>
std::string to_json(const T& value) {
  JsonWriter w;
  write_json(w, value);
  return w.take();
}

// Sets four fields and leaves the others at their defaults, which the tests expect to come out as
// null.
Scene bare_scene() {
  Scene s;
  s.id = 7;
  s.scene_number = "12A";
  s.position = 3;
  s.created_at = "2026-01-02 03:04:05";
  return s;
}

TEST(RecordJson, SceneWritesEveryKeyInOrder) {
  EXPECT_EQ(to_json(bare_scene()),
            R"({"id":7,"scene_number":"12A","story_day_id":null,"position":3,"title":null,"synopsis":null,)"
            R"("notes":null,"location_id":null,"location_detail_id":null,"int_ext":null,"time_of_day":null,)"
            R"("weather":null,"baseline_condition":null,"page_count":null,"shooting_date":null,"episode":null,)"
            R"("created_at":"2026-01-02 03:04:05"})");
}

TEST(RecordJson, EmptyTextIsNotNullAndTextsAreEscaped) {
  Scene s = bare_scene();
  s.title = "";
  // The control byte stands last because a hex escape in C++ would swallow any hex digit that
  // followed it.
  s.notes = "say \"hi\"\\\n\tcafé\x01";
  const std::string json = to_json(s);
  EXPECT_NE(json.find(R"("title":"")"), std::string::npos);
  EXPECT_NE(json.find(R"("notes":"say \"hi\"\\\n\tcafé\u0001")"), std::string::npos);
}

TEST(RecordJson, NestedRecordsAndEmptyLists) {
  EXPECT_EQ(to_json(ProjectOverview{}), R"({"story_days":[],"unassigned_scenes":[]})");

  // Aggregate initialisation goes by position, so these values must follow the order in which
  // Character declares its fields.
  Character c{1, std::nullopt, "Anna", "A. Actor", "principal", 1, std::nullopt, std::nullopt};
  EXPECT_EQ(to_json(c), R"({"id":1,"role_number":null,"character_name":"Anna","actor_name":"A. Actor",)"
                        R"("character_type":"principal","quantity":1,"sort_position":null,"notes":null})");

  OverviewStoryDay day{{2, 1, std::nullopt, std::nullopt, std::nullopt}, {}};
  EXPECT_EQ(to_json(day), R"({"story_day":{"id":2,"day_number":1,"title":null,"date":null,"notes":null},"scenes":[]})");

  HistoryScene q{bare_scene(), std::nullopt, {}, {}};
  const std::string qj = to_json(q);
  EXPECT_NE(qj.find(R"("actor_notes":null,"co_principals":[],"co_extras":[]})"), std::string::npos);

  CharacterHistory cq{c, {}, {}};
  const std::string cqj = to_json(cq);
  // Only the tail is compared; its leading comma shows that the character was written before the
  // two lists.
  EXPECT_TRUE(cqj.ends_with(R"(,"story_days":[],"unassigned_scenes":[]})")) << cqj;
}

// A record referred to again is copied from its first text: the reply reads
// as if every reference had been written out in full, wherever it falls.
TEST(RecordJson, RepeatedReferencesReadAsWrittenInFull) {
  // The quotes and the é would reveal a copied text that had been escaped a second time or cut at
  // the wrong byte.
  const Character anna{1, "1", "Anna \"A\"", "A. Actor", "principal", 1, 10, "café"};
  const Character ben{2, std::nullopt, "Ben", "B. Actor", "extra", 3, std::nullopt, std::nullopt};
  const Scene first = bare_scene();
  Scene second = bare_scene();
  // The two scenes differ in id alone, 7 against 8, so reusing the first one's text for the second
  // would show.
  second.id = 8;
  // Each of these four texts comes from its own writer, where nothing can have been repeated yet.
  const std::string a = to_json(anna);
  const std::string b = to_json(ben);
  const std::string s1 = to_json(first);
  const std::string s2 = to_json(second);

  ProjectOverview overview;
  // Repeats fall in three places: anna twice within one scene, ben in two scenes, and the first
  // scene again in the unassigned list.
  overview.story_days.push_back(
      {{2, 1, std::nullopt, std::nullopt, std::nullopt}, {{first, {anna, ben, anna}}, {second, {ben}}}});
  overview.unassigned_scenes.push_back({first, {anna}});
  EXPECT_EQ(to_json(overview),
            R"({"story_days":[{"story_day":{"id":2,"day_number":1,"title":null,"date":null,"notes":null},)"
            R"("scenes":[{"scene":)" +
                s1 + R"(,"characters":[)" + a + "," + b + "," + a + R"(]},{"scene":)" + s2 + R"(,"characters":[)" + b +
                R"(]}]}],"unassigned_scenes":[{"scene":)" + s1 + R"(,"characters":[)" + a + "]}]}");
}

TEST(RecordJson, SmallRecords) {
  EXPECT_EQ(to_json(CostumeAssignment{1, 2, 3, std::nullopt, false}),
            R"({"scene_id":1,"character_id":2,"costume_id":3,"notes":null,"show_in_costume_sheet":false})");
  EXPECT_EQ(to_json(ResolvedLocation{4, std::nullopt}), R"({"location_id":4,"location_detail_id":null})");
  EXPECT_EQ(to_json(ProjectInfo{"Dune", "9"}), R"({"title":"Dune","schema_version":"9"})");
  EXPECT_EQ(to_json(Location{1, "Ä", std::nullopt, "n"}), R"({"id":1,"name":"Ä","sort_position":null,"notes":"n"})");
  EXPECT_EQ(to_json(LocationDetail{1, 2, "Hall", 5}), R"({"id":1,"location_id":2,"name":"Hall","sort_position":5})");
  Costume costume{5, 1, "Coat", std::nullopt, std::nullopt, "t"};
  Character c{1, "1", "Anna", std::nullopt, "extra", 3, 2, std::nullopt};
  EXPECT_EQ(to_json(SceneCostume{costume, c, "n", true}),
            R"({"costume":{"id":5,"character_id":1,"name":"Coat","description":null,"notes":null,"created_at":"t"},)"
            R"("character":{"id":1,"role_number":"1","character_name":"Anna","actor_name":null,)"
            R"("character_type":"extra","quantity":3,"sort_position":2,"notes":null},"notes":"n",)"
            R"("show_in_costume_sheet":true})");
  // A bare vector is also accepted at the top level, and an empty one still gives a list.
  EXPECT_EQ(to_json(std::vector<LocationDetail>{}), "[]");
}

}  // namespace
}  // namespace qm
