// Lists written straight from their statement give the bytes that the
// records read from the same rows give through their writers, and fail the
// same way.
#include "db/json_rows.h"

#include <gtest/gtest.h>

#include "breakdown_fixture.h"
#include "commands/characters/character_row.h"
#include "commands/locations/location_row.h"
#include "commands/scenes/scene_row.h"
#include "core/records_json.h"
#include "db/record_columns.h"
#include "db/record_row.h"

namespace qm {
namespace {

using StreamedRows = testing::BreakdownTest;

// Both writers over one query; the text, or the failure text.
template <Described R>
std::pair<std::string, std::string> both_ways(db::Connection& conn, const std::string& sql) {
  // The query runs twice on one connection, each time into a writer of its own, so nothing of one
  // result can end up in the other.
  const auto records = db::query_all(conn, sql, db::record_from_row<R>);
  JsonWriter from_records;
  if (records.ok()) write_json(from_records, records.value());
  JsonWriter streamed;
  const Status status = db::write_rows<R>(conn, sql, streamed);
  // The error is dereferenced only when ok is false, which is why success may pass nullptr. On
  // failure the JSON is ignored, so rows already streamed before a bad one don't count.
  const auto text = [](bool ok, const std::string& json, const CommandError* e) { return ok ? json : e->text(); };
  return {text(records.ok(), from_records.text(), records.ok() ? nullptr : &records.error()),
          text(status.ok(), streamed.text(), status.ok() ? nullptr : &status.error())};
}

TEST_F(StreamedRows, SameBytesAsTheRecordWriter) {
  const auto day = new_story_day(4);
  const auto a = new_scene("1");
  new_scene("2");
  // The synopsis brings together the cases of escaping: quotes, a backslash, a newline, a tab, a
  // control byte and text outside ASCII. The blank after \x01 also ends that hex escape.
  ok("update_scene", Json{{"input",
                           {{"id", a},
                            {"scene_number", "1A"},
                            {"story_day_id", day},
                            {"title", ""},
                            {"synopsis", "say \"hi\"\\\n\tcafé\x01 \u00e9\u2028"},
                            {"episode", " E1 "}}}}
                         .dump());
  new_character("Anna", "principal", "1");
  new_character("Ben \"the\" Boy", "extra");
  const std::string costume_sql =
      "SELECT scene_id, character_id, costume_id, notes, show_in_costume_sheet "
      "FROM scene_character_costume";
  // Parents go in before the rows that refer to them: the costume needs character 1, and the
  // assignment needs both the costume and the pair of scene 1 and character 1.
  sql("INSERT INTO costume (id, character_id, name, created_at) VALUES (1, 1, 'Coat', 'now');"
      "INSERT INTO scene_character (scene_id, character_id) VALUES (1, 1);"
      "INSERT INTO scene_character_costume (scene_id, character_id, costume_id, notes, show_in_costume_sheet) "
      "VALUES (1, 1, 1, 'torn', 0)");
  sql("INSERT INTO location (id, name, sort_position, notes) VALUES (1, 'Büro \"Nord\"', NULL, 'a\tb'), "
      "(2, 'Hof', 10, NULL);"
      "INSERT INTO location_detail (id, location_id, name, sort_position) VALUES (1, 1, 'Küche', NULL), "
      "(2, 1, 'Flur', 5)");

  // conn is a reference obtained through the guard, so the guard has to live until the last query
  // is done.
  auto guard = state.lock();
  ASSERT_TRUE(guard.ok());
  auto& conn = guard->connection();
  // The WHERE 0 case compares the output for no rows. The joined case selects the costume's
  // columns, then the character's, then the two of the assignment, because one SceneCostume is
  // read from them in sequence.
  const std::pair<std::string, std::string> cases[] = {
      both_ways<Scene>(conn, scene_select() + " ORDER BY position ASC"),
      both_ways<Scene>(conn, scene_select() + " WHERE 0"),
      both_ways<Character>(conn, character_select() + " " + CHARACTER_ORDER_BY),
      both_ways<CostumeAssignment>(conn, costume_sql),
      both_ways<SceneCostume>(conn, "SELECT " + db::column_list<Costume>("cos") + ", " +
                                        db::column_list<Character>("c") +
                                        ", scc.notes, scc.show_in_costume_sheet "
                                        "FROM scene_character_costume scc JOIN costume cos ON cos.id = scc.costume_id "
                                        "JOIN character c ON c.id = scc.character_id"),
      both_ways<Location>(conn, location_select() + " ORDER BY " + LOCATION_LIST_ORDER),
      both_ways<LocationDetail>(conn, location_detail_select() + " ORDER BY location_id, " + LOCATION_LIST_ORDER),
  };
  for (const auto& [records, streamed] : cases) EXPECT_EQ(streamed, records);
  EXPECT_NE(cases[0].first.find(R"("synopsis":"say \"hi\"\\\n\tcafé\u0001 é)"), std::string::npos) << cases[0].first;
}

TEST_F(StreamedRows, StoredValueOfWrongKindOrBrokenTextFailsTheSameWay) {
  new_scene("1");
  new_scene("2");
  auto guard = state.lock();
  ASSERT_TRUE(guard.ok());
  auto& conn = guard->connection();
  const std::string list = scene_select() + " ORDER BY position ASC";
  // The first change puts a blob into a text column. The second clears it and stores text that
  // isn't valid UTF-8: C3 opens a two-byte sequence, and 28 can't continue it.
  const char* damage[] = {
      "UPDATE scene SET title = X'FF41' WHERE id = 2",
      "UPDATE scene SET title = NULL, notes = CAST(X'C328' AS TEXT) WHERE id = 2",
      "UPDATE scene SET notes = NULL, position = 'late' WHERE id = 1",
  };
  for (const char* change : damage) {
    ASSERT_TRUE(conn.execute_batch(change).ok()) << change;
    const auto [records, streamed] = both_ways<Scene>(conn, list);
    // Two equal successes would pass the comparison below, so the prefix makes sure that the read
    // failed.
    EXPECT_TRUE(records.starts_with("Database error: ")) << records;
    EXPECT_EQ(streamed, records) << change;
  }
}

// A column list that lost a field, or gained one, must not read the missing
// column as NULL or drop the extra one unseen.
TEST_F(StreamedRows, ColumnsThatDifferFromTheRecordFailBothWays) {
  // The expected errors arise while a row is read, so the table needs a row.
  new_character("Anna", "principal", "1");
  auto guard = state.lock();
  ASSERT_TRUE(guard.ok());
  auto& conn = guard->connection();
  const std::string all = db::column_list<Character>();
  // Cutting at the last comma removes the last column together with its separator, so the shorter
  // list is still valid SQL.
  const std::string all_but_last = all.substr(0, all.rfind(','));
  const auto count = [](std::size_t n) { return std::to_string(n); };
  // The expected numbers follow the record's field count. If it were 8, the short list would fail
  // at index 7 of 7 columns, and the long one would be read with 8 of its 9.
  const std::size_t n = field_count<Character>();
  const struct {
    std::string sql;
    std::string error;
  } cases[] = {
      {"SELECT " + all_but_last + " FROM character",
       "Database error: Column index " + count(n - 1) + " read past the row's " + count(n - 1) + " columns"},
      {"SELECT " + all + ", 'new' FROM character",
       "Database error: Row read with " + count(n) + " of its " + count(n + 1) + " columns"},
  };
  for (const auto& c : cases) {
    const auto [records, streamed] = both_ways<Character>(conn, c.sql);
    EXPECT_EQ(records, c.error) << c.sql;
    EXPECT_EQ(streamed, c.error) << c.sql;
  }
}

}  // namespace
}  // namespace qm
