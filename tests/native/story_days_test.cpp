// Story days: the list order, the upsert's two paths, delete and renumbering.
#include "breakdown_fixture.h"

namespace qm::testing {
namespace {

using StoryDays = BreakdownTest;

TEST_F(StoryDays, UpsertAndList) {
  Json first = ok("upsert_story_day", R"({"input": {"day_number": 2, "title": "Rain", "date": "Mon", "notes": null}})");
  EXPECT_EQ(first,
            (Json{{"id", first["id"]}, {"day_number", 2}, {"title", "Rain"}, {"date", "Mon"}, {"notes", nullptr}}));
  new_story_day(2);  // numbers need not be unique
  const auto early = new_story_day(1);
  Json list = ok("list_story_days");
  ASSERT_EQ(list.size(), 3u);
  // Created last but numbered 1, so it comes first: the list goes by day number, not by creation.
  EXPECT_EQ(list[0]["id"], early);
  EXPECT_EQ(list[1]["day_number"], 2);
  EXPECT_EQ(list[2]["day_number"], 2);

  // The date is left out here and comes back as null although "Mon" was stored: an update replaces
  // the whole record, so callers must send every field they want kept. Notes keep their outer
  // spaces.
  Json changed =
      ok("upsert_story_day",
         Json{{"input", {{"id", first["id"]}, {"day_number", 5}, {"title", nullptr}, {"notes", " n "}}}}.dump());
  EXPECT_EQ(changed,
            (Json{{"id", first["id"]}, {"day_number", 5}, {"title", nullptr}, {"date", nullptr}, {"notes", " n "}}));
  EXPECT_EQ(ok("list_story_days").back(), changed);
}

TEST_F(StoryDays, UpdateOfUnknownIdIsNotReportedAsSaved) {
  EXPECT_EQ(fail_text("upsert_story_day", R"({"input": {"id": 41, "day_number": 1}})"), "Not found");
  // Nor may the failed update leave a new row behind under the given id.
  EXPECT_EQ(ok("list_story_days"), Json::array());
}

TEST_F(StoryDays, DeleteLeavesScenesAndOtherNumbers) {
  const auto d1 = new_story_day(1), d2 = new_story_day(2), d3 = new_story_day(3);
  const auto scene = new_scene();
  ok("assign_scene_to_story_day", Json{{"sceneId", scene}, {"storyDayId", d2}}.dump());
  EXPECT_TRUE(ok("delete_story_day", Json{{"id", d2}}.dump()).is_null());
  // Deleting a day that is already gone succeeds, so a repeated call does no harm.
  EXPECT_TRUE(ok("delete_story_day", Json{{"id", d2}}.dump()).is_null());
  // The scene outlives its day and only loses the link to it.
  EXPECT_TRUE(ok("get_scene", Json{{"id", scene}}.dump())["story_day_id"].is_null());
  Json list = ok("list_story_days");
  EXPECT_EQ(ids(list), (std::vector<std::int64_t>{d1, d3}));
  // The gap stays: day 3 is not moved up to 2.
  EXPECT_EQ(list[1]["day_number"], 3);
}

TEST_F(StoryDays, Reorder) {
  const auto a = new_story_day(1), b = new_story_day(2), c = new_story_day(3), unlisted = new_story_day(2);
  // Numbers follow the place in the list, from 1: c goes from 3 to 1, a from 1 to 2, b from 2 to
  // 3.
  EXPECT_TRUE(ok("reorder_story_days", Json{{"ids", {c, a, b}}}.dump()).is_null());
  const auto number = [&](std::int64_t id) {
    return sql_int("SELECT day_number FROM story_day WHERE id = " + std::to_string(id));
  };
  EXPECT_EQ(number(c), 1);
  EXPECT_EQ(number(a), 2);
  EXPECT_EQ(number(b), 3);
  // A day not named in the list keeps its number, even though a now has 2 as well.
  EXPECT_EQ(number(unlisted), 2);
  EXPECT_TRUE(ok("reorder_story_days", R"({"ids": []})").is_null());
}

TEST_F(StoryDays, ReorderRollsBackOnFailure) {
  const auto a = new_story_day(1), b = new_story_day(2);
  // b is renumbered first, then the change of a fails: b must be back at 2.
  // (A trigger of the connection: a file's own triggers are switched off.)
  sql("CREATE TEMP TRIGGER refuse_a BEFORE UPDATE ON story_day WHEN NEW.id = " + std::to_string(a) +
      " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  EXPECT_EQ(fail_text("reorder_story_days", Json{{"ids", {b, a}}}.dump()), "Database error: refused");
  EXPECT_EQ(sql_int("SELECT day_number FROM story_day WHERE id = " + std::to_string(a)), 1);
  // This is the check that proves the rollback: b had already been given 1. The number of a would
  // be 1 either way, as its update never took place.
  EXPECT_EQ(sql_int("SELECT day_number FROM story_day WHERE id = " + std::to_string(b)), 2);
  // No transaction is left open behind the failure.
  EXPECT_TRUE(ok("reorder_story_days", Json{{"ids", {b}}}.dump()).is_null());
  // The trigger is still in force but refuses only a, so b can be renumbered alone.
  EXPECT_EQ(sql_int("SELECT day_number FROM story_day WHERE id = " + std::to_string(b)), 1);
}

}  // namespace
}  // namespace qm::testing
