// Project files from anyone: a file whose schema holds what this program
// never makes, or whose pages are damaged, is refused before anything is
// written and stays byte for byte as it was; a file's own triggers and views
// never run on the program's connections; no statement runs past the work
// clock; and a stored value of another kind is read where nothing is lost,
// or else named by its record and field.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "command_fixture.h"
#include "db/work_clock.h"

namespace qm::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEndless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c";

// Changes a file as the sqlite3 shell would: a connection of its own, with
// none of the program's settings.
void shell(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string text = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << text << " in " << sql;
}

std::int64_t shell_count(const std::string& file, const std::string& query) {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  std::int64_t n = -1;
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK && sqlite3_prepare_v2(db, query.c_str(), -1, &stmt, nullptr) == 0 &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    n = sqlite3_column_int64(stmt, 0);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return n;
}

// A short clock for one test, so that an endless statement ends at once.
struct ShortClock {
  explicit ShortClock(std::chrono::milliseconds limit) { db::set_work_time_limit(limit); }
  ~ShortClock() { db::set_work_time_limit(before); }
  std::chrono::milliseconds before = db::work_time_limit();
};

struct ReceivedFiles : CommandFixture {
  // A season in small: 500 scenes over 10 story days, 400 characters, the
  // first five in every scene. Made by the program, closed, then "keep.db"
  // is the open project.
  std::string season(const std::string& name) {
    const std::string file = create(name, "Season");
    ok("close_project");
    shell(file, R"sql(
      WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10)
        INSERT INTO story_day (day_number) SELECT i FROM n;
      WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)
        INSERT INTO scene (scene_number, story_day_id, position, synopsis)
        SELECT i, i % 10 + 1, i * 10, 'Scene ' || i || ' ' || hex(randomblob(300)) FROM n;
      WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)
        INSERT INTO character (character_name) SELECT 'Character ' || i FROM n;
      INSERT INTO scene_character (scene_id, character_id) SELECT s.id, c.id FROM scene s, character c WHERE c.id <= 5;
    )sql");
    keep = create("keep.db", "Keep");
    return file;
  }
  std::string open_error(const std::string& file) { return err("open_project", Json{{"path", file}}.dump()); }
  // The project opened before stays open, and stays the last opened.
  void expect_kept_open() {
    EXPECT_TRUE(call("get_project_settings").ok);
    EXPECT_EQ(Json::parse(ok("get_app_settings"))["last_opened_path"], keep);
  }
  std::string keep;
};

TEST_F(ReceivedFiles, ObjectsThisProgramNeverMakesAreRefusedAndTheFileLeftAsItWas) {
  const std::string base = season("base.db");
  const std::string endless_day =
      std::string("SELECT x AS id, x AS day_number, NULL AS title, NULL AS date, NULL AS notes FROM (") + kEndless +
      ")";
  const std::string tail = ", which this program never makes, so it was not opened; the file was left unchanged.";
  const struct {
    std::string sql;
    std::string holds;
  } cases[] = {
      {"DROP TABLE story_day; CREATE VIEW story_day AS " + endless_day,
       "the view \"story_day\" in place of the project's table story_day"},
      {"DROP TABLE character; CREATE VIEW character AS SELECT x AS id FROM (" + std::string(kEndless) + ")",
       "the view \"character\" in place of the project's table character"},
      // Fired by the open's own insert of the missing settings row.
      {"DELETE FROM project_settings; "
       "CREATE TRIGGER t2 AFTER INSERT ON project_settings BEGIN DELETE FROM scene WHERE id % 2 = 0; END;",
       "the trigger \"t2\" on the table project_settings"},
      {"DELETE FROM project_settings; CREATE TRIGGER t1 AFTER INSERT ON project_settings BEGIN SELECT COUNT(*) FROM (" +
           std::string(kEndless) + "); END;",
       "the trigger \"t1\" on the table project_settings"},
      {"CREATE TRIGGER t3 AFTER UPDATE ON scene BEGIN DELETE FROM character; "
       "UPDATE scene SET synopsis = 'rewritten' WHERE id = NEW.id; END;",
       "the trigger \"t3\" on the table scene"},
      {"CREATE VIEW busy AS " + std::string(kEndless), "the view \"busy\""},
      {"CREATE TABLE notes (x)", "the table \"notes\""},
      {"CREATE INDEX idx_title ON scene(title)", "the index \"idx_title\" on the table scene"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string file = path("hostile-" + std::to_string(n++) + ".db");
    fs::copy_file(base, file);
    shell(file, c.sql);
    const std::string before = read_file(file);
    const std::string refusal = "This project file holds " + c.holds + tail;
    EXPECT_EQ(open_error(file), refusal) << c.sql;
    // Retitling opens the file too, and must not move it first.
    EXPECT_EQ(err("rename_project", Json{{"path", file}, {"newTitle", "Taken"}}.dump()), refusal) << c.sql;
    EXPECT_TRUE(read_file(file) == before) << c.sql;  // not printed: a whole file
    EXPECT_FALSE(fs::exists(path("Taken.db")));
    expect_kept_open();
  }
  EXPECT_EQ(shell_count(path("hostile-2.db"), "SELECT COUNT(*) FROM scene"), 500);
}

// Every file that this program wrote opens: a new one, an upgraded one,
// and one that another program changed only in its rows.
TEST_F(ReceivedFiles, FilesOfThisProgramStillOpen) {
  const std::string file = season("season.db");
  EXPECT_EQ(ok("open_project", Json{{"path", file}}.dump()), R"({"title":"Season","schema_version":"1"})");
  ok("close_project");
  EXPECT_EQ(ok("open_project", Json{{"path", file}}.dump()), R"({"title":"Season","schema_version":"1"})");
  EXPECT_EQ(Json::parse(ok("list_scenes")).size(), 500u);
  ok("close_project");
  // The planner's statistics that the sqlite3 shell's ANALYZE or PRAGMA optimize leave behind.
  shell(file, "ANALYZE");
  ASSERT_GT(shell_count(file, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_stat1'"), 0);
  EXPECT_EQ(ok("open_project", Json{{"path", file}}.dump()), R"({"title":"Season","schema_version":"1"})");
}

TEST_F(ReceivedFiles, ADamagedFileIsRefusedSayingSo) {
  const std::string base = season("base.db");
  const auto page_size = shell_count(base, "PRAGMA page_size");
  ASSERT_GT(shell_count(base, "PRAGMA page_count"), 40);
  const struct {
    const char* what;
    std::int64_t at;
    std::int64_t bytes;
  } damages[] = {
      {"three pages in the middle", page_size * 20, page_size * 3},
      {"the schema's cells at the end of the first page", page_size - 600, 596},
  };
  for (const auto& d : damages) {
    const std::string file = path("damaged.db");
    fs::copy_file(base, file, fs::copy_options::overwrite_existing);
    {
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(d.at);
      const std::string junk(static_cast<std::size_t>(d.bytes), '\x5a');
      f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    const std::string before = read_file(file);
    const std::string refusal = open_error(file);
    EXPECT_EQ(refusal.rfind("This project file is damaged, so it was not opened; the file was left unchanged. "
                            "SQLite's check found: ",
                            0),
              0u)
        << d.what << ": " << refusal;
    EXPECT_TRUE(read_file(file) == before) << d.what;
    expect_kept_open();
  }
}

// Another program adds a trigger and a view while the project is open: the
// program's own connection runs neither.
TEST_F(ReceivedFiles, AFilesOwnTriggersAndViewsNeverRun) {
  const ShortClock clock(std::chrono::milliseconds(200));
  const std::string file = season("season.db");
  ok("open_project", Json{{"path", file}}.dump());
  shell(file,
        "CREATE TRIGGER t3 AFTER UPDATE ON scene BEGIN DELETE FROM character; "
        "UPDATE scene SET synopsis = 'rewritten' WHERE id = NEW.id; END;");
  const Json scene = Json::parse(ok("list_scenes"))[0];
  const Json changed = Json::parse(
      ok("update_scene", Json{{"input", {{"id", scene["id"]}, {"scene_number", "1A"}, {"synopsis", "kept"}}}}.dump()));
  EXPECT_EQ(changed["synopsis"], "kept");
  EXPECT_EQ(shell_count(file, "SELECT COUNT(*) FROM character"), 400);

  shell(file, std::string("PRAGMA foreign_keys = OFF; DROP TABLE story_day; CREATE VIEW story_day AS "
                          "SELECT x AS id, x AS day_number, NULL AS title, NULL AS date, NULL AS notes FROM (") +
                  kEndless + ");");
  // Refused as it is prepared (SQLite names the view, or the query inside
  // it), not ended by the clock.
  const std::string refused = err("list_story_days");
  EXPECT_EQ(refused.rfind("Database error: ", 0), 0u) << refused;
  EXPECT_NE(refused, "Database error: " + db::over_time_text());
  EXPECT_EQ(Json::parse(ok("list_scenes")).size(), 500u);
}

// A statement that would run for ever is ended once the command's time is
// up, a write with the rest of its transaction; the next command has its own
// time and finds every row as it was.
TEST_F(ReceivedFiles, NoStatementOutrunsTheWorkClock) {
  const ShortClock clock(std::chrono::milliseconds(100));
  const std::string file = season("season.db");
  ok("open_project", Json{{"path", file}}.dump());
  const std::string over_time = "Database error: " + db::over_time_text();
  EXPECT_NE(over_time.find("100 ms"), std::string::npos) << over_time;
  // Temporary objects belong to the connection, not to the file: the way to
  // give a command of this program a statement without end.
  auto endless = [&](const std::string& sql) {
    auto guard = db.lock();
    ASSERT_TRUE(guard.ok());
    const Status made = guard->connection().execute_batch(sql);
    ASSERT_TRUE(made.ok()) << made.error().text();
  };
  endless(
      "CREATE TEMP VIEW story_day AS SELECT x AS id, x AS day_number, NULL AS title, NULL AS date, "
      "NULL AS notes FROM (" +
      std::string(kEndless) + ")");
  EXPECT_EQ(err("list_story_days"), over_time);
  endless("DROP VIEW temp.story_day; CREATE TEMP TRIGGER slow AFTER UPDATE ON scene BEGIN SELECT COUNT(*) FROM (" +
          std::string(kEndless) + "); END;");
  const Json scenes = Json::parse(ok("list_scenes"));
  Json reversed = Json::array();
  for (auto it = scenes.rbegin(); it != scenes.rend(); ++it) reversed.push_back((*it)["id"]);
  EXPECT_EQ(err("reorder_scenes", Json{{"ids", reversed}}.dump()), over_time);
  // Later than the last command's time: the next one's own starts with it.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(Json::parse(ok("list_scenes")), scenes);
  EXPECT_EQ(Json::parse(ok("list_story_days")).size(), 10u);
}

// A blob that holds UTF-8 is text and a blob that holds a whole number is
// one, as SQLite converts them; what no reading keeps whole fails the list
// with the record and the field named.
TEST_F(ReceivedFiles, StoredValuesOfAnotherKind) {
  const std::string file = season("season.db");
  const auto id_of = [&](const std::string& query) { return std::to_string(shell_count(file, query)); };
  const std::string scene = id_of("SELECT id FROM scene WHERE scene_number = '12'");
  const std::string anna = id_of("SELECT id FROM character WHERE character_name = 'Character 3'");
  shell(file, "UPDATE scene SET title = CAST('Harbour' AS BLOB) WHERE id = " + scene +
                  "; UPDATE character SET quantity = CAST('12' AS BLOB) WHERE id = " + anna);
  ok("open_project", Json{{"path", file}}.dump());
  EXPECT_EQ(Json::parse(ok("list_scenes"))[11]["title"], "Harbour");
  for (const auto& character : Json::parse(ok("list_all_characters"))) {
    EXPECT_EQ(character["quantity"], character["character_name"] == "Character 3" ? 12 : 1);
  }
  ok("close_project");

  const std::string named_scene = "Database error: Scene \"12\" (id " + scene + "): ";
  const std::string named_character = "Database error: Character \"Character 3\" (id " + anna + "): ";
  const struct {
    std::string damage;
    std::vector<std::pair<std::string, std::string>> failures;
  } cases[] = {
      {"UPDATE scene SET title = X'FF00' WHERE id = " + scene,
       {{"list_scenes", named_scene + "title holds a blob that is not UTF-8 text"},
        {"get_project_overview", named_scene + "title holds a blob that is not UTF-8 text"}}},
      {"UPDATE scene SET title = NULL, position = 2.5 WHERE id = " + scene,
       {{"list_scenes", named_scene + "position holds the number 2.5 where a whole number belongs"}}},
      {"UPDATE scene SET position = 120 WHERE id = " + scene +
           "; UPDATE character SET character_name = CAST(X'416E6EFF' AS TEXT) WHERE id = " + anna,
       {{"list_all_characters", "Database error: Character \"Ann\xEF\xBF\xBD\" (id " + anna +
                                    "): character_name holds text that is not "
                                    "valid UTF-8"},
        {"get_project_overview", "Database error: Character \"Ann\xEF\xBF\xBD\" (id " + anna +
                                     "): character_name holds text that is not valid UTF-8"}}},
      {"UPDATE character SET character_name = 'Character 3', quantity = 'many' WHERE id = " + anna,
       {{"list_all_characters", named_character + "quantity holds the text \"many\" where a whole number belongs"}}},
  };
  for (const auto& c : cases) {
    shell(file, c.damage);
    ok("open_project", Json{{"path", file}}.dump());
    for (const auto& [command, text] : c.failures) {
      const CommandReply reply = call(command);
      EXPECT_FALSE(reply.ok) << command;
      EXPECT_TRUE(Json::accept(reply.json)) << reply.json;  // the reply stays valid JSON
      EXPECT_EQ(Json::parse(reply.json), text) << c.damage;
    }
    ok("close_project");
  }
}

}  // namespace
}  // namespace qm::testing
