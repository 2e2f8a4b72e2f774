// Characters and scene cast: the list orders, sort positions, upsert rules
// and the cast pair commands.
#include "breakdown_fixture.h"

namespace qm::testing {
namespace {

using Characters = BreakdownTest;

// Role numbers compare as text, so "10" comes before "2" because '1' sorts below '2', and " 3 " is
// placed as "3". The three-space, empty and null numbers form one group at the end, ordered by
// name: "blank", "Empty", "null". A case-sensitive name order would put "Empty" first there.
TEST_F(Characters, RoleNumbersCompareAsTrimmedTextBlanksLast) {
  new_character("two", "principal", "2");
  new_character("ten", "principal", "10");
  new_character("three", "principal", " 3 ");
  new_character("Empty", "principal", "");
  new_character("null", "principal", nullptr);
  new_character("blank", "principal", "   ");
  EXPECT_EQ(names(ok("list_principals"), "character_name"),
            (std::vector<std::string>{"ten", "two", "three", "blank", "Empty", "null"}));
}

// All five share type and role number, so the name alone decides. "É" starts with a byte above 'z'
// in UTF-8, which places it after "zed".
TEST_F(Characters, NamesByAsciiLowerCaseOnly) {
  new_character("bert", "principal", "1");
  new_character("Éva", "principal", "1");  // non-ASCII first letter: after every ASCII one
  new_character("Anna", "principal", "1");
  new_character("anna", "principal", "1");
  new_character("zed", "principal", "1");
  auto list = names(ok("list_principals"), "character_name");
  // Must stop the test on a short list, since the iterators at begin() + 2 below need at least two
  // elements.
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ((std::vector<std::string>(list.begin() + 2, list.end())), (std::vector<std::string>{"bert", "zed", "Éva"}));
  // "Anna" and "anna" are equal once lower-cased, so they are compared as a set and their mutual
  // order is left open.
  EXPECT_EQ(std::set<std::string>(list.begin(), list.begin() + 2), (std::set<std::string>{"Anna", "anna"}));
}

// The type decides first: principal, extra, stunt, double, stuntdouble. Role number 99 on "p" and
// none on "p2" still beat the "1" of every other type, because numbers only order characters
// within one type.
TEST_F(Characters, TypeRankBeforeRoleNumbers) {
  new_character("sd", "stuntdouble", "1");
  new_character("d", "double", "1");
  new_character("st", "stunt", "1");
  new_character("e", "extra", "1");
  new_character("p", "principal", "99");
  new_character("p2", "principal", nullptr);
  EXPECT_EQ(names(ok("list_all_characters"), "character_name"),
            (std::vector<std::string>{"p", "p2", "e", "st", "d", "sd"}));
  // The extras list holds all four types other than principal, in the same rank order as the full
  // list.
  EXPECT_EQ(names(ok("list_extras"), "character_name"), (std::vector<std::string>{"e", "st", "d", "sd"}));
  EXPECT_EQ(names(ok("list_principals"), "character_name"), (std::vector<std::string>{"p", "p2"}));
}

TEST_F(Characters, SortPositionPerTypeOnInsert) {
  Json input = {{"character_name", "A"}, {"character_type", "principal"}, {"sort_position", 500}, {"quantity", 3}};
  Json a = ok("upsert_character", Json{{"input", input}}.dump());
  EXPECT_EQ(a["sort_position"], 10);  // the sent position is ignored on insert
  EXPECT_EQ(a["quantity"], 3);
  // B follows A in the principal list: A has 10, the step is 10, so B gets 20. The extra X below
  // starts again at 10 because each type counts for itself.
  const auto b = new_character("B");
  EXPECT_EQ(sql_int("SELECT sort_position FROM character WHERE id = " + std::to_string(b)), 20);
  Json extra = ok("upsert_character", R"({"input": {"character_name": "X", "character_type": "extra"}})");
  EXPECT_EQ(extra["sort_position"], 10);
  EXPECT_EQ(extra["quantity"], 1);
  // The next position comes from the rows still present. With B gone only A at 10 is left among
  // the principals, so C gets 20 again and not 30.
  ok("delete_character", Json{{"id", b}}.dump());
  EXPECT_EQ(sql_int("SELECT sort_position FROM character WHERE id = " + std::to_string(new_character("C"))), 20);
}

TEST_F(Characters, UpdateRules) {
  const auto id = new_character("A");
  // Unlike an insert, an update accepts the sent position (70) and may change the type. Notes keep
  // their surrounding spaces.
  Json full = {{"id", id},           {"character_name", "A2"}, {"character_type", "extra"},
               {"quantity", 4},      {"sort_position", 70},    {"notes", " n "},
               {"actor_name", "Jo"}, {"role_number", "7"}};
  Json updated = ok("upsert_character", Json{{"input", full}}.dump());
  EXPECT_EQ(updated, (Json{{"id", id},
                           {"role_number", "7"},
                           {"character_name", "A2"},
                           {"actor_name", "Jo"},
                           {"character_type", "extra"},
                           {"quantity", 4},
                           {"sort_position", 70},
                           {"notes", " n "}}));
  // A null position keeps the stored one; a missing quantity stores 1.
  Json kept = ok("upsert_character",
                 Json{{"input", {{"id", id}, {"character_name", "A2"}, {"character_type", "extra"}}}}.dump());
  EXPECT_EQ(kept["sort_position"], 70);
  EXPECT_EQ(kept["quantity"], 1);
  // Notes left out of an update are cleared, so a caller has to send the whole character each
  // time; the position is the exception.
  EXPECT_TRUE(kept["notes"].is_null());

  // An id without a row is an error and does not fall back to an insert, which the unchanged count
  // confirms.
  EXPECT_EQ(
      fail_text("upsert_character", R"({"input": {"id": 999, "character_name": "Z", "character_type": "extra"}})"),
      "Not found");
  EXPECT_EQ(sql_int("SELECT COUNT(*) FROM character"), 1);
  // Type names are case-sensitive, and the refusal comes from the table's CHECK constraint. Only
  // the start of the text is compared, as SQLite appends details of the constraint; rfind with
  // position 0 is a starts-with test.
  const std::string bad =
      fail_text("upsert_character", R"({"input": {"character_name": "Z", "character_type": "Principal"}})");
  EXPECT_EQ(bad.rfind("Database error: CHECK constraint failed", 0), 0u) << bad;
  EXPECT_EQ(sql_int("SELECT COUNT(*) FROM character"), 1);

  EXPECT_TRUE(ok("delete_character", Json{{"id", id}}.dump()).is_null());
  EXPECT_EQ(fail_text("delete_character", Json{{"id", id}}.dump()), "Not found");
}

TEST_F(Characters, SceneCast) {
  const auto scene = new_scene();
  const auto extra = new_character("Crowd", "extra", "1");
  const auto lead = new_character("Lead", "principal", "9");
  // The extra is cast first and has the lower role number, so only the type rank can put "Lead"
  // ahead of "Crowd" in the list.
  ok("assign_character_to_scene", Json{{"sceneId", scene}, {"characterId", extra}, {"involvement", "walks"}}.dump());
  cast(scene, lead);
  EXPECT_EQ(names(ok("list_scene_characters", Json{{"sceneId", scene}}.dump()), "character_name"),
            (std::vector<std::string>{"Lead", "Crowd"}));
  // An unknown scene gives an empty list, not an error.
  EXPECT_EQ(ok("list_scene_characters", R"({"sceneId": 999})"), Json::array());

  const std::string pair = Json{{"sceneId", scene}, {"characterId", extra}}.dump();
  EXPECT_TRUE(ok("update_actor_notes", Json{{"sceneId", scene}, {"characterId", extra}, {"actorNotes", "limp"}}.dump())
                  .is_null());
  // Casting the same pair again updates its row: the count stays 2, "walks" is overwritten with
  // null, and the notes "limp" survive.
  cast(scene, extra);  // again, without involvement
  EXPECT_EQ(sql_int("SELECT COUNT(*) FROM scene_character"), 2);
  EXPECT_EQ(sql_int("SELECT COUNT(*) FROM scene_character WHERE involvement IS NULL AND actor_notes = 'limp'"), 1);

  ok("update_actor_notes", pair);  // absent notes clear them
  EXPECT_EQ(sql_int("SELECT COUNT(*) FROM scene_character WHERE actor_notes IS NOT NULL"), 0);

  // Removing a pair that is already gone succeeds, whereas updating its notes answers "Not found".
  EXPECT_TRUE(ok("remove_character_from_scene", pair).is_null());
  EXPECT_TRUE(ok("remove_character_from_scene", pair).is_null());
  EXPECT_EQ(fail_text("update_actor_notes", pair), "Not found");
  // The missing scene is caught by the foreign key, so the caller sees SQLite's own text behind
  // the database prefix.
  EXPECT_EQ(fail_text("assign_character_to_scene", Json{{"sceneId", 999}, {"characterId", lead}}.dump()),
            "Database error: FOREIGN KEY constraint failed");
}

TEST_F(Characters, DeleteCascadesToCastCostumesAndAssignments) {
  const auto scene = new_scene();
  const auto who = new_character("A");
  // The cast entry has to exist before the costume is assigned, or the assignment would be
  // refused.
  cast(scene, who);
  const auto costume = ok("upsert_costume", Json{{"input", {{"character_id", who}, {"name", "coat"}}}}.dump())["id"];
  ok("set_scene_character_costume", Json{{"sceneId", scene}, {"costumeId", costume}}.dump());
  ok("delete_character", Json{{"id", who}}.dump());
  // Counts cannot be negative, so a sum of 0 proves that all three tables are empty.
  EXPECT_EQ(sql_int("SELECT (SELECT COUNT(*) FROM scene_character) + (SELECT COUNT(*) FROM costume) + "
                    "(SELECT COUNT(*) FROM scene_character_costume)"),
            0);
}

}  // namespace
}  // namespace qm::testing
