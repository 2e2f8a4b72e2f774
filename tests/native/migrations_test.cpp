// Opening and migrating project files: the schema of a new file, upgrades of
// earlier versions (built here from short SQL or the early scripts), the
// guarded steps, and the files that cannot be opened.
#include "db/migrations.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "command_fixture.h"
#include "db/open_project_db.h"

namespace qm::testing {
namespace {

using db::Connection;

// Prepares project files on disk, opens them through open_project_db, which brings the schema up
// to date or refuses the file, and then queries the result. plain opens a file without migrating
// it, for building old forms and for looking at a file unchanged. Connections close at the end of
// their scope, so the inner blocks in the tests make sure that one is finished before the next
// open. must_open and plain abort the program on failure, as they have no connection to return;
// the query helpers record a failure and return a fallback.
Connection must_open(const std::string& path) {
  auto conn = db::open_project_db(path);
  EXPECT_TRUE(conn.ok()) << (conn.ok() ? "" : conn.error().text());
  if (!conn.ok()) std::abort();
  return std::move(conn).value();
}

// Creates the file if it doesn't exist yet, which the tests that build early files rely on.
Connection plain(const std::string& path) {
  auto conn = db::open_plain_connection(path);
  if (!conn.ok()) std::abort();
  return std::move(conn).value();
}

// A failed ASSERT leaves only this function: the test is marked as failed but goes on with its
// next statement.
void exec(const Connection& conn, const std::string& sql) {
  auto status = conn.execute_batch(sql);
  ASSERT_TRUE(status.ok()) << sql << ": " << status.error().text();
}

// Reads one text column per row, so a query that needs more joins them into one string. A failed
// query gives an empty list.
std::vector<std::string> texts(const Connection& conn, const std::string& sql) {
  auto rows = db::query_all(conn, sql, [](db::RowReader& r) { return r.text(); });
  EXPECT_TRUE(rows.ok()) << sql;
  return rows.ok() ? rows.value() : std::vector<std::string>{};
}

// Sorting by cid gives the columns in table order, so comparisons cover the order too, and back()
// is the last column. The table name is pasted into the SQL and has to be a plain literal.
std::vector<std::string> columns(const Connection& conn, const std::string& table) {
  return texts(conn, "SELECT name FROM pragma_table_info('" + table + "') ORDER BY cid");
}

std::int64_t count(const Connection& conn, const std::string& sql) {
  auto n = db::query_one(conn, sql, [](db::RowReader& r) { return r.integer(); });
  EXPECT_TRUE(n.ok()) << sql;
  return n.ok() ? n.value() : -1;
}

// An open that succeeds is recorded as a failure here and gives an empty text.
std::string open_error(const std::string& path) {
  auto conn = db::open_project_db(path);
  EXPECT_FALSE(conn.ok());
  return conn.ok() ? std::string() : conn.error().text();
}

// The index counts from 0, and at() throws if the script has fewer statements. An unknown script
// name gives an empty string, which would add nothing to the batch it is joined to.
std::string script_statement(std::string_view script, std::size_t index) {
  for (const auto& s : db::migration_scripts()) {
    if (s.name == script) return std::string(db::split_statements(s.sql).at(index));
  }
  return {};
}

// In name order, to match the query. sqlite_sequence is SQLite's own table, which appears once a
// table uses AUTOINCREMENT.
const std::vector<std::string> kTables = {"character",       "costume",         "location",
                                          "location_detail", "project_meta",    "project_settings",
                                          "scene",           "scene_character", "scene_character_costume",
                                          "sqlite_sequence", "story_day"};
// In table order. The columns after created_at are those that migrations add to an early scene
// table, and an added column goes to the end.
const std::vector<std::string> kSceneColumns = {"id",
                                                "scene_number",
                                                "story_day_id",
                                                "position",
                                                "title",
                                                "synopsis",
                                                "notes",
                                                "location_group",
                                                "location_detail",
                                                "int_ext",
                                                "time_of_day",
                                                "weather",
                                                "baseline_condition",
                                                "page_count",
                                                "created_at",
                                                "shooting_date",
                                                "location_id",
                                                "location_detail_id",
                                                "episode"};
const std::vector<std::string> kSccColumns = {"scene_id", "character_id", "costume_id", "notes",
                                              "show_in_costume_sheet"};
// Indexes that SQLite makes by itself for UNIQUE and PRIMARY KEY have no SQL text, so the
// condition leaves them out.
const char* kIndexQuery = "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name";

struct Migrations : CommandFixture {};

TEST_F(Migrations, NewFileHasTheWholeSchemaAndTheSecondOpenAddsOneIndex) {
  const auto file = path("new.db");
  {
    auto conn = must_open(file);
    EXPECT_EQ(texts(conn, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"), kTables);
    EXPECT_EQ(columns(conn, "scene"), kSceneColumns);
    EXPECT_EQ(columns(conn, "scene_character"),
              (std::vector<std::string>{"id", "scene_id", "character_id", "involvement", "notes", "actor_notes"}));
    EXPECT_EQ(columns(conn, "costume"),
              (std::vector<std::string>{"id", "character_id", "name", "description", "notes", "created_at"}));
    EXPECT_EQ(columns(conn, "location"),
              (std::vector<std::string>{"id", "name", "sort_position", "notes", "auto_created"}));
    EXPECT_EQ(columns(conn, "location_detail"),
              (std::vector<std::string>{"id", "location_id", "name", "sort_position", "auto_created"}));
    EXPECT_EQ(columns(conn, "scene_character_costume"), kSccColumns);
    // The key is scene and character, two columns. The earlier form of this table has three key
    // columns, and this count is how the tests tell them apart.
    EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM pragma_table_info('scene_character_costume') WHERE pk > 0"), 2);
    // idx_scc_character is absent after the first open; the later opens below look for it.
    EXPECT_EQ(texts(conn, kIndexQuery),
              (std::vector<std::string>{"idx_costume_character", "idx_scc_costume", "idx_scene_char_character",
                                        "idx_scene_char_scene", "idx_scene_position", "idx_scene_story_day"}));
    EXPECT_EQ(texts(conn, "SELECT settings_json FROM project_settings"), std::vector<std::string>{"{}"});
    // Opening alone fills in the settings row but no project_meta; title and schema_version are
    // there after create_project.
    EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM project_meta"), 0);
    // SQLite keeps this setting per connection and not in the file, so each open has to switch it
    // on.
    EXPECT_EQ(count(conn, "PRAGMA foreign_keys"), 1);
  }
  // Compares the full SQL text of everything in the schema, apart from the one index that the
  // second open adds.
  const auto schema_without_scc_character = [&](const Connection& c) {
    return texts(c,
                 "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name <> 'idx_scc_character' ORDER BY name");
  };
  std::vector<std::string> first;
  {
    // A migrating open would already add the index, so the state after the first open is read
    // through a plain connection.
    auto conn = plain(file);
    first = schema_without_scc_character(conn);
  }
  // The second open adds the index and the third must find nothing left to do: still one index,
  // the same schema and a single settings row.
  for (int open = 2; open <= 3; ++open) {
    auto conn = must_open(file);
    EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_scc_character'"), 1) << open;
    EXPECT_EQ(schema_without_scc_character(conn), first) << open;
    EXPECT_EQ(texts(conn, "SELECT settings_json FROM project_settings"), std::vector<std::string>{"{}"});
  }
}

// A file as the first version wrote it, short of actor notes: every later
// column and table arrives, in script order, and its rows survive.
TEST_F(Migrations, EarlyFileIsUpgradedInPlace) {
  const auto file = path("early.db");
  {
    auto conn = plain(file);
    // The costume table has scene_id and no name, the old form, and is left empty: with rows in it
    // the open would be refused.
    exec(conn, R"sql(
      CREATE TABLE story_day (id INTEGER PRIMARY KEY AUTOINCREMENT, day_number INTEGER NOT NULL,
                              title TEXT, date TEXT, notes TEXT);
      CREATE TABLE scene (id INTEGER PRIMARY KEY AUTOINCREMENT, scene_number TEXT NOT NULL DEFAULT '',
                          story_day_id INTEGER REFERENCES story_day(id) ON DELETE SET NULL,
                          position INTEGER NOT NULL, title TEXT, synopsis TEXT, notes TEXT,
                          location_group TEXT, location_detail TEXT, int_ext TEXT, time_of_day TEXT,
                          weather TEXT, baseline_condition TEXT, page_count TEXT,
                          created_at TEXT NOT NULL DEFAULT (datetime('now')));
      CREATE TABLE character (id INTEGER PRIMARY KEY AUTOINCREMENT, role_number TEXT,
                              character_name TEXT NOT NULL, actor_name TEXT,
                              type TEXT NOT NULL DEFAULT 'principal', quantity INTEGER NOT NULL DEFAULT 1,
                              sort_position INTEGER, notes TEXT);
      CREATE TABLE scene_character (id INTEGER PRIMARY KEY AUTOINCREMENT,
                                    scene_id INTEGER NOT NULL REFERENCES scene(id) ON DELETE CASCADE,
                                    character_id INTEGER NOT NULL REFERENCES character(id) ON DELETE CASCADE,
                                    involvement TEXT, notes TEXT, UNIQUE(scene_id, character_id));
      CREATE TABLE costume (id INTEGER PRIMARY KEY AUTOINCREMENT, character_id INTEGER NOT NULL,
                            scene_id INTEGER NOT NULL, description TEXT, notes TEXT);
      INSERT INTO scene (scene_number, position, title) VALUES ('12A', 1, 'Kept');
      INSERT INTO character (character_name) VALUES ('Anna');
      INSERT INTO scene_character (scene_id, character_id) VALUES (1, 1);
    )sql");
  }
  auto conn = must_open(file);
  // The upgraded table must match a new file's in column order as well, not just in its set of
  // columns.
  EXPECT_EQ(columns(conn, "scene"), kSceneColumns);
  EXPECT_EQ(columns(conn, "scene_character").back(), "actor_notes");
  EXPECT_EQ(columns(conn, "costume"),
            (std::vector<std::string>{"id", "character_id", "name", "description", "notes", "created_at"}));
  EXPECT_EQ(columns(conn, "scene_character_costume"), kSccColumns);
  EXPECT_EQ(texts(conn, "SELECT scene_number || ':' || title FROM scene"), std::vector<std::string>{"12A:Kept"});
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM scene_character"), 1);
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM project_settings WHERE id = 1"), 1);
}

TEST_F(Migrations, CostumeTableWithBothSceneIdAndNameIsLeftAlone) {
  const auto file = path("both.db");
  {
    auto conn = plain(file);
    exec(conn,
         "CREATE TABLE costume (id INTEGER PRIMARY KEY AUTOINCREMENT, character_id INTEGER NOT NULL, "
         "scene_id INTEGER, name TEXT NOT NULL, description TEXT, notes TEXT, "
         "created_at TEXT NOT NULL DEFAULT (datetime('now')));");
  }
  auto conn = must_open(file);
  // Index 2 is the third column. scene_id still being there shows that a table which also has a
  // name is not taken for the old form and replaced.
  EXPECT_EQ(columns(conn, "costume")[2], "scene_id");
}

// The first costume table's rows have no place in the current schema: the
// file is refused and stays byte for byte as it was.
TEST_F(Migrations, FirstVersionCostumeWithRowsIsRefusedAndTheFileUntouched) {
  const auto file = path("legacy.db");
  {
    auto conn = plain(file);
    // The first script run by itself gives the schema of the first version, so this relies on the
    // scripts being listed in order.
    exec(conn, std::string(db::migration_scripts()[0].sql));
    exec(conn,
         "INSERT INTO scene (position) VALUES (1); INSERT INTO character (character_name) VALUES ('A');"
         "INSERT INTO costume (character_id, scene_id, description) VALUES (1, 1, 'coat');");
  }
  // Read after the block has closed its connection and before the open under test, so that any
  // difference below comes from that open.
  const std::string before = read_file(file);
  EXPECT_EQ(open_error(file),
            "This project file holds an old costume table with 1 rows that this version cannot carry over; the file "
            "was left unchanged.");
  EXPECT_EQ(read_file(file), before);
}

TEST_F(Migrations, EmptyFirstFormAssignmentTableIsRebuilt) {
  const auto file = path("first-form.db");
  {
    auto conn = must_open(file);
    // Index 2 picks the third statement of the script, which creates the assignment table in its
    // first form.
    exec(conn, "DROP TABLE scene_character_costume; " + script_statement("007_costumes", 2));
    // Confirms the preparation: three key columns mean that the old form is in place. Otherwise
    // the check after reopening would pass without any rebuild.
    EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM pragma_table_info('scene_character_costume') WHERE pk > 0"), 3);
  }
  auto conn = must_open(file);
  EXPECT_EQ(columns(conn, "scene_character_costume"), kSccColumns);
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM pragma_table_info('scene_character_costume') WHERE pk > 0"), 2);
}

TEST_F(Migrations, FirstFormAssignmentTableWithRowsIsRefusedOnEveryOpen) {
  const auto file = path("guarded.db");
  {
    auto conn = must_open(file);
    exec(conn, "DROP TABLE scene_character_costume; " + script_statement("007_costumes", 2));
    // Assignments refer to a character in the scene's cast and to a costume, so those rows come
    // first. The three assignments give the 3 in the expected message.
    exec(conn, R"sql(
      INSERT INTO scene (position) VALUES (1);
      INSERT INTO character (character_name) VALUES ('A'), ('B'), ('C');
      INSERT INTO scene_character (scene_id, character_id) VALUES (1, 1), (1, 2), (1, 3);
      INSERT INTO costume (character_id, name) VALUES (1, 'coat');
      INSERT INTO scene_character_costume (scene_id, character_id, costume_id) VALUES (1, 1, 1), (1, 2, 1), (1, 3, 1);
    )sql");
  }
  const std::string message =
      "Migration 008 cannot run: scene_character_costume contains 3 rows but the destructive recreate requires an "
      "empty table. Manual intervention required (no production data was expected at this point).";
  EXPECT_EQ(open_error(file), message);
  // The second open must fail in the same way: a refused step may not be recorded as done or leave
  // the table changed.
  EXPECT_EQ(open_error(file), message);
  // must_open would abort on this file, so the rows are counted through a plain connection.
  auto conn = plain(file);
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM scene_character_costume"), 3);
}

// A run that stopped between the two columns of 004 or 009 is completed.
TEST_F(Migrations, HalfAddedColumnPairsAreCompleted) {
  const auto file = path("half.db");
  {
    auto conn = must_open(file);
    // Rebuild scene without location_detail_id and location_detail without auto_created.
    exec(conn, R"sql(
      PRAGMA foreign_keys = OFF;
      ALTER TABLE scene DROP COLUMN location_detail_id;
      ALTER TABLE location_detail DROP COLUMN auto_created;
    )sql");
    // Makes sure that the column is really gone, so that the open below has something to complete.
    EXPECT_EQ(columns(conn, "scene").size(), kSceneColumns.size() - 1);
  }
  auto conn = must_open(file);
  const auto scene = columns(conn, "scene");
  // Searched by name because the place differs: a column added again goes to the end, here after
  // episode, while a new file has it before episode.
  EXPECT_NE(std::find(scene.begin(), scene.end(), "location_detail_id"), scene.end());
  EXPECT_EQ(columns(conn, "location_detail").back(), "auto_created");
}

TEST_F(Migrations, FilesThatCannotBeOpened) {
  // An empty file is no project: only a path where nothing exists yet becomes one.
  const auto zero = path("zero.db");
  write_file(zero, "");
  EXPECT_EQ(open_error(zero),
            "This file is not a Quillamore project: it holds none of a project's tables, and it was left unchanged.");
  // Still 0 bytes: the refusal comes before anything is written to the file.
  EXPECT_EQ(std::filesystem::file_size(zero), 0u);
  const auto junk = path("junk.db");
  write_file(junk, std::string(4096, 'x'));
  EXPECT_EQ(open_error(junk), "Database error: file is not a database");
  EXPECT_EQ(read_file(junk), std::string(4096, 'x'));

  // The folders of a path are not created either; a missing one makes the open fail.
  EXPECT_EQ(open_error(path("missing/folder/p.db")), "Database error: unable to open database file");
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "missing"));

  // A C string ends at the first NUL, so without a check SQLite would open or create cut.db
  // instead. The position in the error is the number of bytes before the NUL, which is the length
  // of that shorter path.
  const std::string with_nul = path("cut.db") + std::string(1, '\0') + "tail";
  EXPECT_EQ(open_error(with_nul),
            "Database error: nul byte found in provided data at position: " + std::to_string(path("cut.db").size()));
  EXPECT_FALSE(std::filesystem::exists(path("cut.db")));
}

TEST_F(Migrations, SchemaConstraintsAndActions) {
  auto conn = must_open(path("rules.db"));
  // A missing int_ext is allowed, and the permitted values are compared by exact case.
  exec(conn, "INSERT INTO scene (position, int_ext) VALUES (1, 'INT/EXT'), (2, NULL)");
  EXPECT_FALSE(conn.execute_batch("INSERT INTO scene (position, int_ext) VALUES (3, 'int/ext')").ok());
  exec(conn, "INSERT INTO character (character_name) VALUES ('A')");
  EXPECT_EQ(texts(conn, "SELECT type FROM character"), std::vector<std::string>{"principal"});
  exec(conn, "INSERT INTO character (character_name, type) VALUES ('B', 'stuntdouble')");
  EXPECT_FALSE(conn.execute_batch("INSERT INTO character (character_name, type) VALUES ('C', 'stunt double')").ok());

  exec(conn,
       "INSERT INTO scene_character (scene_id, character_id) VALUES (1, 1);"
       "INSERT INTO costume (character_id, name) VALUES (1, 'coat');"
       "INSERT INTO scene_character_costume (scene_id, character_id, costume_id) VALUES (1, 1, 1);");
  // Character 2 is not in scene 1's cast.
  auto outside = conn.execute_batch(
      "INSERT INTO scene_character_costume (scene_id, character_id, costume_id) "
      "VALUES (1, 2, 1)");
  EXPECT_FALSE(outside.ok());
  // Read straight after the failed insert, because a later call on the same connection can replace
  // the code.
  EXPECT_EQ(sqlite3_extended_errcode(conn.handle()), 787);
  // The constraint is checked only for rows the update touches, so this needs the assignment
  // inserted above.
  EXPECT_FALSE(conn.execute_batch("UPDATE scene_character_costume SET show_in_costume_sheet = 2").ok());

  // One delete has to clear three tables: the character's costumes, its places in casts and the
  // assignments that depend on them.
  exec(conn, "DELETE FROM character WHERE id = 1");
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM costume"), 0);
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM scene_character"), 0);
  EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM scene_character_costume"), 0);
  exec(conn, "INSERT INTO character (character_name) VALUES ('D')");
  // A and B took 1 and 2, and the refused C used up no id, so D gets 3.
  EXPECT_EQ(count(conn, "SELECT MAX(id) FROM character"), 3);  // 1 is never given again
}

// The file as the sqlite3 command-line tool sees it after create_project.
TEST_F(Migrations, CreatedFileReadBackBySqliteCli) {
  const auto file = create("cli.db", "CLI");
  // The project is closed first, so the tool reads a file that the program no longer holds open.
  ok("close_project");
  const auto run = [&](const std::string& sql) {
    // The shell sees the SQL in double quotes, so single quotes can be used freely inside it. 2>&1
    // puts the tool's own errors into the result, where a comparison shows them.
    const std::string cmd = "sqlite3 -batch -noheader '" + file + "' \"" + sql + "\" 2>&1";
    // The deleter closes the pipe and waits for the tool on every way out. If popen fails, the
    // pointer is null, the loop doesn't run and the result is empty.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    char buf[512];
    while (pipe && fgets(buf, sizeof buf, pipe.get())) out += buf;
    return out;
  };
  EXPECT_EQ(run("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master WHERE type = 'table' "
                "ORDER BY name)"),
            "character costume location location_detail project_meta project_settings scene scene_character "
            "scene_character_costume sqlite_sequence story_day\n");
  EXPECT_EQ(run("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master WHERE type = 'index' "
                "AND sql IS NOT NULL ORDER BY name)"),
            "idx_costume_character idx_scc_costume idx_scene_char_character idx_scene_char_scene "
            "idx_scene_position idx_scene_story_day\n");
  // Each column prints as name:type:notnull:default:key place, so character_id:INTEGER:1:-:2 is
  // required, has no default and is second in the key. notnull is an SQL keyword and needs double
  // quotes, escaped once for C++ and once for the shell. coalesce is needed because joining a NULL
  // makes the whole entry NULL, and group_concat would drop it.
  EXPECT_EQ(run("SELECT group_concat(name || ':' || type || ':' || \\\"notnull\\\" || ':' || "
                "coalesce(dflt_value, '-') || ':' || pk, ' ') FROM pragma_table_info('scene_character_costume')"),
            "scene_id:INTEGER:1:-:1 character_id:INTEGER:1:-:2 costume_id:INTEGER:1:-:0 notes:TEXT:0:-:0 "
            "show_in_costume_sheet:INTEGER:1:1:0\n");
  // dflt_value holds the default as SQL text, so 'principal' keeps its quotes and 1 has none.
  EXPECT_EQ(run("SELECT group_concat(name || ':' || type || ':' || coalesce(dflt_value, '-'), ' ') "
                "FROM pragma_table_info('character')"),
            "id:INTEGER:- role_number:TEXT:- character_name:TEXT:- actor_name:TEXT:- type:TEXT:'principal' "
            "quantity:INTEGER:1 sort_position:INTEGER:- notes:TEXT:-\n");
  // Prints table.column>target:action for each foreign key. All three are SET NULL, so deleting a
  // story day, location or detail leaves its scenes in place.
  EXPECT_EQ(run("SELECT \\\"table\\\" || '.' || \\\"from\\\" || '>' || \\\"to\\\" || ':' || on_delete "
                "FROM pragma_foreign_key_list('scene') ORDER BY id"),
            "location_detail.location_detail_id>id:SET NULL\nlocation.location_id>id:SET NULL\n"
            "story_day.story_day_id>id:SET NULL\n");
  EXPECT_EQ(run("SELECT id || '|' || settings_json FROM project_settings"), "1|{}\n");
  EXPECT_EQ(run("SELECT key || '=' || value FROM project_meta ORDER BY key"), "schema_version=1\ntitle=CLI\n");
  EXPECT_EQ(run("PRAGMA integrity_check"), "ok\n");
}

// A script the build embeds but no row of the table names would never run,
// and a row without its script would run nothing.
TEST(MigrationTable, NamesEveryEmbeddedScriptOnceInFileOrder) {
  std::vector<std::string_view> embedded;
  for (const auto& s : db::migration_scripts()) embedded.push_back(s.name);
  std::vector<std::string_view> listed;
  for (const auto& m : db::migration_table()) listed.push_back(m.script);
  // Comparing the lists as a whole catches a missing, extra, repeated or misplaced name.
  EXPECT_EQ(listed, embedded);
}

}  // namespace
}  // namespace qm::testing
