// Locations and details: name rules, positions, list orders; the resolution
// of typed scene locations and the pruning of auto-created rows.
#include "breakdown_fixture.h"

namespace qm::testing {
namespace {

// Runs the location commands against a project and checks both the JSON they return and, by direct
// SQL, columns such as auto_created that the JSON doesn't show. create makes manual locations,
// while resolve finds or creates rows for typed names and returns their two ids. Resolving doesn't
// touch a scene: place hands the ids to update_scene, which also prunes auto-created rows that
// nothing uses. Tests of pruning therefore depend on the order of resolve and place calls.
class Locations : public BreakdownTest {
 protected:
  Json create(const std::string& name, const Json& notes = nullptr) {
    return ok("create_location", Json{{"name", name}, {"notes", notes}}.dump());
  }
  // A null detail asks for the location alone, and location_detail_id then comes back as null.
  Json resolve(const std::string& name, const Json& detail = nullptr) {
    return ok("resolve_scene_location", Json{{"name", name}, {"detailName", detail}}.dump());
  }
  // Points a scene at a location (and detail) the way the page does.
  void place(std::int64_t scene, const Json& resolved) {
    // scene_number is a required field of the input, so it is sent although only the two ids
    // matter here.
    ok("update_scene", Json{{"input",
                             {{"id", scene},
                              {"scene_number", "1"},
                              {"location_id", resolved["location_id"]},
                              {"location_detail_id", resolved["location_detail_id"]}}}}
                           .dump());
  }
  std::int64_t count(const std::string& table) { return sql_int("SELECT COUNT(*) FROM " + table); }
};

TEST_F(Locations, NamesAreTrimmedAndUniqueIgnoringAsciiCase) {
  // Trimming takes tabs and the no-break space as well as blanks. The first location gets position
  // 10.
  Json studio = create(" \tStudio 5\u00a0 ");
  EXPECT_EQ(studio, (Json{{"id", studio["id"]}, {"name", "Studio 5"}, {"sort_position", 10}, {"notes", nullptr}}));
  // The text quotes the name as typed, after trimming, and not the stored spelling.
  EXPECT_EQ(fail_text("create_location", R"({"name": " studio 5"})"), "Location 'studio 5' already exists");
  // A location may change the case of its own name, so the search for duplicates has to leave out
  // the row being renamed.
  Json renamed = ok("update_location", Json{{"id", studio["id"]}, {"name", "STUDIO 5"}, {"notes", "x"}}.dump());
  EXPECT_EQ(renamed["name"], "STUDIO 5");
  EXPECT_EQ(renamed["notes"], "x");
  ok("update_location", Json{{"id", studio["id"]}, {"name", "STUDIO 5"}}.dump());  // absent notes clear them
  EXPECT_TRUE(ok("list_locations")[0]["notes"].is_null());

  // Letters outside ASCII differ by case; a stored tab is not a space to TRIM.
  create("Ölhafen");
  create("ölhafen");
  sql("INSERT INTO location (name) VALUES ('\tHarbour')");
  create("Harbour");
  // Direct SQL stores a name with blanks around it, which create_location would have trimmed. It
  // still blocks "dock", so stored names are compared in trimmed form too.
  sql("INSERT INTO location (name) VALUES ('  Dock  ')");
  EXPECT_EQ(fail_text("create_location", R"({"name": "dock"})"), "Location 'dock' already exists");

  EXPECT_EQ(fail_text("update_location", R"({"id": 999, "name": "Free"})"), "Not found");
  // With an unknown id and a taken name together, the name is reported.
  EXPECT_EQ(fail_text("update_location", R"({"id": 999, "name": "harbour"})"), "Location 'harbour' already exists");
  // Empty notes are stored as an empty string and don't become null.
  EXPECT_EQ(ok("create_location", R"({"name": "Empty notes", "notes": ""})")["notes"], "");
}

TEST_F(Locations, EmptyNameComesBeforeTheLock) {
  // Without a project, a command that gets as far as needing one answers "No project open".
  // Getting the name error instead shows that the name is checked earlier; the valid name at the
  // end gives the other answer.
  close_project();
  const std::pair<const char*, std::string> cases[] = {
      {"create_location", R"({"name": " \t\u00a0"})"},
      {"update_location", R"({"id": 1, "name": "\u3000"})"},
      {"create_location_detail", R"({"locationId": 1, "name": ""})"},
      {"update_location_detail", R"({"id": 1, "name": "  "})"},
      {"resolve_scene_location", R"({"name": "   ", "detailName": "x"})"},
  };
  for (const auto& [name, args] : cases) EXPECT_EQ(fail_text(name, args), "Name must not be empty") << name;
  EXPECT_EQ(fail_text("create_location", R"({"name": "A"})"), "No project open");
}

TEST_F(Locations, PositionsAndOrder) {
  sql("INSERT INTO location (name, sort_position) VALUES ('null', NULL)");
  EXPECT_EQ(create("first")["sort_position"], 10);  // all positions NULL: counts as 0
  sql("INSERT INTO location (name, sort_position) VALUES ('below', 999998), ('above', 1000000), ('b', 5), ('A', 5)");
  // At the shared position 5, A comes before b by name, although b was inserted first. The row
  // without a position sorts after 999998 and before 1000000.
  EXPECT_EQ(names(ok("list_locations"), "name"),
            (std::vector<std::string>{"A", "b", "first", "below", "null", "above"}));
  // The new position is the highest stored one plus 10: 1000000 + 10.
  EXPECT_EQ(create("next")["sort_position"], 1000010);
}

TEST_F(Locations, Details) {
  const auto a = create("A")["id"], b = create("B")["id"];
  Json d1 = ok("create_location_detail", Json{{"locationId", a}, {"name", " Kitchen "}}.dump());
  // Names and positions belong to one location: A's details get 10 and 20, and B starts at 10
  // again and may have a kitchen of its own.
  EXPECT_EQ(d1, (Json{{"id", d1["id"]}, {"location_id", a}, {"name", "Kitchen"}, {"sort_position", 10}}));
  EXPECT_EQ(ok("create_location_detail", Json{{"locationId", a}, {"name", "Attic"}}.dump())["sort_position"], 20);
  EXPECT_EQ(ok("create_location_detail", Json{{"locationId", b}, {"name", "kitchen"}}.dump())["sort_position"], 10);
  EXPECT_EQ(fail_text("create_location_detail", Json{{"locationId", a}, {"name", "KITCHEN"}}.dump()),
            "Detail 'KITCHEN' already exists for this location");
  EXPECT_EQ(fail_text("create_location_detail", R"({"locationId": 999, "name": "Kitchen"})"), "Not found");

  // Attic follows Kitchen because position goes before name.
  EXPECT_EQ(names(ok("list_location_details", Json{{"locationId", a}}.dump()), "name"),
            (std::vector<std::string>{"Kitchen", "Attic"}));
  // Listing the details of an unknown location gives an empty list, while creating one there
  // fails.
  EXPECT_EQ(ok("list_location_details", R"({"locationId": 999})"), Json::array());
  EXPECT_EQ(ids(ok("list_all_location_details"), "location_id"), (std::vector<std::int64_t>{a, a, b}));

  // As with locations, changing only the case of a detail's own name is no duplicate.
  EXPECT_EQ(ok("update_location_detail", Json{{"id", d1["id"]}, {"name", "KITCHEN"}}.dump())["name"], "KITCHEN");
  EXPECT_EQ(fail_text("update_location_detail", Json{{"id", d1["id"]}, {"name", "attic"}}.dump()),
            "Detail 'attic' already exists for this location");
  EXPECT_EQ(fail_text("update_location_detail", R"({"id": 999, "name": "x"})"), "Not found");

  EXPECT_TRUE(ok("delete_location_detail", Json{{"id", d1["id"]}}.dump()).is_null());
  EXPECT_EQ(fail_text("delete_location_detail", Json{{"id", d1["id"]}}.dump()), "Not found");
}

TEST_F(Locations, DeleteLeavesScenesWithoutLocation) {
  const auto loc = create("A")["id"];
  const auto detail = ok("create_location_detail", Json{{"locationId", loc}, {"name", "D"}}.dump())["id"];
  const auto scene = new_scene();
  place(scene, Json{{"location_id", loc}, {"location_detail_id", detail}});
  EXPECT_TRUE(ok("delete_location", Json{{"id", loc}}.dump()).is_null());
  // The scene itself survives and loses both references, while the details are deleted along with
  // their location.
  Json s = ok("get_scene", Json{{"id", scene}}.dump());
  EXPECT_TRUE(s["location_id"].is_null());
  EXPECT_TRUE(s["location_detail_id"].is_null());
  EXPECT_EQ(count("location_detail"), 0);
  EXPECT_EQ(fail_text("delete_location", Json{{"id", loc}}.dump()), "Not found");
}

TEST_F(Locations, ResolveFindsOrCreates) {
  const auto studio = create("Studio 5")["id"];
  // With 40 as the highest position, the next location must get 50. Without this, a position
  // counted from the number of rows would look right as well.
  sql("UPDATE location SET sort_position = 40");
  // A detail name of blanks counts as no detail. The existing location is found in spite of case
  // and blanks, and it keeps its stored spelling.
  EXPECT_EQ(resolve(" studio 5 ", "   "), (Json{{"location_id", studio}, {"location_detail_id", nullptr}}));
  EXPECT_EQ(count("location"), 1);
  EXPECT_EQ(ok("list_locations")[0]["name"], "Studio 5");

  Json fresh = resolve("Harbour", " Pier ");
  // Resolving the same names again, in another case, must return the same two ids and create
  // nothing.
  EXPECT_EQ(resolve("HARBOUR", "pier"), fresh);
  const std::string id = fresh["location_id"].dump(), detail = fresh["location_detail_id"].dump();
  EXPECT_EQ(sql_int("SELECT sort_position FROM location WHERE id = " + id), 50);
  EXPECT_EQ(sql_int("SELECT auto_created FROM location WHERE id = " + id), 1);
  EXPECT_EQ(sql_int("SELECT sort_position FROM location_detail WHERE id = " + detail), 10);
  EXPECT_EQ(sql_int("SELECT auto_created FROM location_detail WHERE id = " + detail), 1);
  // A new detail under a manual location: the detail is auto-created, the location stays manual.
  Json under_manual = resolve("Studio 5", "Door");
  EXPECT_EQ(under_manual["location_id"], studio);
  EXPECT_EQ(sql_int("SELECT auto_created FROM location WHERE id = " + std::to_string(studio.get<std::int64_t>())), 0);
}

TEST_F(Locations, ResolveRollsBackTheLocationWhenTheDetailFails) {
  // A trigger of the connection: a file's own triggers are switched off.
  sql("CREATE TEMP TRIGGER refuse BEFORE INSERT ON location_detail BEGIN SELECT RAISE(ABORT, 'no details'); END;");
  EXPECT_EQ(fail_text("resolve_scene_location", R"({"name": "New", "detailName": "Part"})"),
            "Database error: no details");
  // The new location is inserted before its detail is refused, so a count of 0 shows that both
  // inserts share one transaction.
  EXPECT_EQ(count("location"), 0);
  EXPECT_EQ(resolve("New")["location_detail_id"], nullptr);  // no transaction left open
}

TEST_F(Locations, PruneTakesOnlyUnusedAutoCreatedRows) {
  const auto scene = new_scene(), other = new_scene();
  const auto manual = create("Manual")["id"];
  const auto manual_detail = ok("create_location_detail", Json{{"locationId", manual}, {"name", "M"}}.dump())["id"];
  // Each row set up here stands for one reason to stay or go: used by a scene, holding a manual
  // detail, used by nothing, or auto-created below a manual location.
  Json used = resolve("Used", "Spot");
  place(scene, used);
  // Until its detail is inserted, this location is unused and auto-created, so no scene may be
  // updated between these two statements.
  Json with_manual_detail = resolve("Keep");
  // auto_created isn't given, so the detail counts as manual. That alone keeps its auto-created
  // location.
  sql("INSERT INTO location_detail (location_id, name) VALUES (" + with_manual_detail["location_id"].dump() + ", 'm')");
  Json gone = resolve("Gone", "Also");
  Json auto_under_manual = resolve("Manual", "Temp");
  place(other, Json{{"location_id", manual}, {"location_detail_id", manual_detail}});  // runs the prune

  const auto exists = [&](const char* table, const Json& id) {
    return sql_int(std::string("SELECT COUNT(*) FROM ") + table + " WHERE id = " + id.dump()) == 1;
  };
  EXPECT_TRUE(exists("location", used["location_id"]));
  EXPECT_TRUE(exists("location_detail", used["location_detail_id"]));
  EXPECT_TRUE(exists("location", with_manual_detail["location_id"]));
  EXPECT_FALSE(exists("location", gone["location_id"]));
  EXPECT_FALSE(exists("location_detail", gone["location_detail_id"]));
  // Prune judges the detail by itself: it goes although its manual location stays.
  EXPECT_FALSE(exists("location_detail", auto_under_manual["location_detail_id"]));
  EXPECT_TRUE(exists("location", manual));

  // Moving the last scene away, or deleting it, lets the auto-created rows go.
  place(scene, Json{{"location_id", used["location_id"]}, {"location_detail_id", nullptr}});
  // The scene still uses the location, so only the detail has become unused.
  EXPECT_FALSE(exists("location_detail", used["location_detail_id"]));
  EXPECT_TRUE(exists("location", used["location_id"]));
  ok("delete_scene", Json{{"id", scene}}.dump());
  EXPECT_FALSE(exists("location", used["location_id"]));
  // Manual rows stay even when unused.
  ok("delete_scene", Json{{"id", other}}.dump());
  EXPECT_TRUE(exists("location", manual));
  EXPECT_TRUE(exists("location_detail", manual_detail));
}

}  // namespace
}  // namespace qm::testing
