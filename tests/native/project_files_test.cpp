// The project-file commands through the dispatch: which project is open
// afterwards, what each failure leaves on disk, and the recent list.
#include "commands/project/project_files.h"

#include <gtest/gtest.h>

#include <functional>

#include "command_fixture.h"
#include "db/open_project_db.h"

namespace qm::testing {
namespace {

namespace fs = std::filesystem;

struct ProjectFiles : CommandFixture {
  std::string info(const std::string& title, const std::string& version = "1") {
    return "{\"title\":" + Json(title).dump() + ",\"schema_version\":" + Json(version).dump() + "}";
  }
  // The title of the open project, as a database command sees it.
  bool project_open() { return call("get_project_settings").ok; }
  std::string stored_title(const std::string& file) {
    auto conn = db::open_plain_connection(file);
    auto t = db::query_one(conn.value(), "SELECT value FROM project_meta WHERE key = 'title'",
                           [](db::RowReader& r) { return r.text(); });
    return t.ok() ? t.value() : "<" + t.error().text() + ">";
  }
  Json settings() { return Json::parse(ok("get_app_settings")); }
};

TEST_F(ProjectFiles, CreateOpenCloseRoundTrip) {
  const auto a = path("a.db");
  EXPECT_EQ(ok("create_project", Json{{"path", a}, {"title", "  Spaced  "}}.dump()), info("  Spaced  "));
  EXPECT_TRUE(project_open());
  EXPECT_EQ(ok("close_project"), "null");
  EXPECT_EQ(ok("close_project"), "null");
  EXPECT_EQ(err("get_project_settings"), "No project open");
  EXPECT_EQ(ok("open_project", Json{{"path", a}}.dump()), info("  Spaced  "));
  EXPECT_TRUE(project_open());
  EXPECT_EQ(settings()["last_opened_path"], a);

  // Creating over an existing project replaces it with an empty one.
  ok("set_project_settings", R"({"settings": {"hidden_scene_columns": ["x"]}})");
  EXPECT_EQ(ok("create_project", Json{{"path", a}, {"title", "Fresh"}}.dump()), info("Fresh"));
  EXPECT_EQ(Json::parse(ok("get_project_settings"))["hidden_scene_columns"], Json::array());
}

TEST_F(ProjectFiles, FailedOpensLeaveThePreviousProjectOpen) {
  create("keep.db", "Keep");
  const auto missing = path("missing.db");
  EXPECT_EQ(err("open_project", Json{{"path", missing}}.dump()), "File not found: " + missing);
  EXPECT_FALSE(fs::exists(missing));

  const auto junk = path("junk.db");
  write_file(junk, std::string(2048, 'j'));
  EXPECT_EQ(err("open_project", Json{{"path", junk}}.dump()), "Database error: file is not a database");
  EXPECT_EQ(err("create_project", Json{{"path", path("no/such/dir.db")}, {"title", "T"}}.dump()),
            "Database error: unable to open database file");
  EXPECT_TRUE(project_open());
  EXPECT_EQ(settings()["recent_projects"].size(), 1u);
}

// A file that holds none of a project's tables belongs to someone else:
// opening or retitling it must not write the project's schema into it.
TEST_F(ProjectFiles, FilesThatAreNotProjectsAreRefusedAndLeftAsTheyWere) {
  create("keep.db", "Keep");
  const auto sqlite_file = [&](const std::string& name, const std::string& sql) {
    auto conn = db::open_plain_connection(path(name));
    EXPECT_TRUE(conn.value().execute_batch(sql).ok()) << sql;
    return path(name);
  };
  write_file(path("zero.db"), "");
  const std::string files[] = {
      path("zero.db"),
      sqlite_file("no-tables.db", "PRAGMA user_version = 7;"),
      sqlite_file("invoices.db",
                  "CREATE TABLE invoice (id INTEGER PRIMARY KEY, total REAL); INSERT INTO invoice (total) VALUES (1);"),
  };
  const std::string refusal =
      "This file is not a Quillamore project: it holds none of a project's tables, and it was left unchanged.";
  for (const auto& file : files) {
    const std::string before = read_file(file);
    EXPECT_EQ(err("open_project", Json{{"path", file}}.dump()), refusal) << file;
    EXPECT_EQ(err("rename_project", Json{{"path", file}, {"newTitle", "Taken over"}}.dump()), refusal) << file;
    EXPECT_EQ(read_file(file), before) << file;
    EXPECT_FALSE(fs::exists(path("Taken over.db")));
  }
  EXPECT_TRUE(project_open());
  EXPECT_EQ(settings()["last_opened_path"], path("keep.db"));
}

// SQLite takes ".." out of the text before the folders are looked up, the
// file system only after: a path through a missing folder must not name one
// file to create and another to open.
TEST_F(ProjectFiles, PathThroughAMissingFolderIsRefused) {
  fs::create_directories(tmp.path() / "dir" / "real");
  const auto kept = create("dir/a.db", "Kept");
  const std::string missing[] = {path("dir/nosuch/../a.db"), path("dir/nosuch/../b.db"), path("nosuch/../c.db")};
  for (const auto& p : missing) {
    EXPECT_EQ(err("create_project", Json{{"path", p}, {"title", "T"}}.dump()),
              "Database error: unable to open database file")
        << p;
  }
  // A rename to the same name would reopen the file at the text's path.
  EXPECT_EQ(err("rename_project", Json{{"path", path("dir/nosuch/../a.db")}, {"newTitle", "a"}}.dump()),
            "Database error: unable to open database file");
  EXPECT_EQ(stored_title(kept), "Kept");
  EXPECT_TRUE(project_open());
  EXPECT_FALSE(fs::exists(path("dir/b.db")));
  EXPECT_FALSE(fs::exists(path("c.db")));
  EXPECT_EQ(settings()["recent_projects"].size(), 1u);

  // Through a folder that exists, the recorded path opens.
  const auto through = path("dir/real/../d.db");
  ok("create_project", Json{{"path", through}, {"title", "D"}}.dump());
  EXPECT_EQ(settings()["last_opened_path"], through);
  EXPECT_EQ(ok("open_project", Json{{"path", through}}.dump()), info("D"));
}

// The page hands over file paths: a name that SQLite would read as a URI or
// as its in-memory database must still name that file on disk, or every
// acknowledged write vanishes when the project closes.
TEST_F(ProjectFiles, PathsThatLookLikeSqliteNamesAreFilesOnDisk) {
  struct WorkingFolder {
    fs::path home = fs::current_path();
    explicit WorkingFolder(const fs::path& dir) { fs::current_path(dir); }
    ~WorkingFolder() { fs::current_path(home); }
  } in_tmp(tmp.path());
  for (const std::string name : {"file:x.db?mode=memory", ":memory:", "file:plain.db"}) {
    ok("create_project", Json{{"path", name}, {"title", "T"}}.dump());
    ok("set_project_settings", R"({"settings": {"quillamore_print_mode": "kept"}})");
    ok("close_project");
    EXPECT_TRUE(fs::is_regular_file(tmp.path() / name)) << name;
    EXPECT_EQ(ok("open_project", Json{{"path", name}}.dump()), info("T")) << name;
    EXPECT_EQ(Json::parse(ok("get_project_settings"))["quillamore_print_mode"], "kept") << name;
  }
  ok("duplicate_project_file",
     Json{{"srcPath", "file:plain.db"}, {"dstPath", "file:copy.db"}, {"newTitle", "Copy"}}.dump());
  EXPECT_EQ(stored_title((tmp.path() / "file:copy.db").string()), "Copy");
  EXPECT_EQ(err("create_project", R"({"path": "", "title": "T"})"), "Database error: unable to open database file");
  for (const char* other : {"x.db", "plain.db", "copy.db"}) EXPECT_FALSE(fs::exists(tmp.path() / other)) << other;
}

TEST_F(ProjectFiles, NulInAPathDeletesNothing) {
  const auto victim = create("victim.db", "Victim");
  const std::string cut = victim + std::string(1, '\0') + "x";
  const std::string expected =
      "Database error: nul byte found in provided data at position: " + std::to_string(victim.size());
  EXPECT_EQ(err("create_project", Json{{"path", cut}, {"title", "T"}}.dump()), expected);
  EXPECT_EQ(err("rename_project", Json{{"path", cut}, {"newTitle", "Other"}}.dump()), expected);
  EXPECT_EQ(stored_title(victim), "Victim");
  EXPECT_TRUE(project_open());
}

TEST_F(ProjectFiles, SanitizeFileName) {
  EXPECT_EQ(sanitize_file_name(R"(a<b>c:d"e/f\g|h?i*j)"), "a_b_c_d_e_f_g_h_i_j");
  EXPECT_EQ(sanitize_file_name("Straße\tx."), "Straße\tx.");
}

TEST_F(ProjectFiles, RenameRefusals) {
  const auto a = create("a.db", "A");
  create("b.db", "B");
  const std::pair<std::string, std::string> cases[] = {
      {" \t\u00a0 ", "Project title cannot be empty"},
      {"...", "Invalid project title"},
      {"b", "A project named 'b' already exists in that folder"},
  };
  for (const auto& [title, text] : cases) {
    EXPECT_EQ(err("rename_project", Json{{"path", a}, {"newTitle", title}}.dump()), text) << title;
  }
  EXPECT_EQ(err("rename_project", Json{{"path", ""}, {"newTitle", "X"}}.dump()),
            "Cannot determine parent directory of project file");
  EXPECT_EQ(err("rename_project", Json{{"path", "/"}, {"newTitle", "X"}}.dump()),
            "Cannot determine parent directory of project file");
  // Nothing was touched: b.db is still open, a.db keeps its name and title.
  EXPECT_EQ(settings()["last_opened_path"], path("b.db"));
  EXPECT_EQ(stored_title(a), "A");
  EXPECT_TRUE(project_open());
}

TEST_F(ProjectFiles, RenameMovesTheFileAndKeepsTheTitleWhole) {
  const auto a = create("a.db", "A");
  EXPECT_EQ(ok("rename_project", Json{{"path", a}, {"newTitle", "  Day/Night: Why? "}}.dump()),
            info("Day/Night: Why?"));
  const auto moved = path("Day_Night_ Why_.db");
  EXPECT_FALSE(fs::exists(a));
  EXPECT_EQ(stored_title(moved), "Day/Night: Why?");
  EXPECT_TRUE(project_open());
  auto s = settings();
  EXPECT_EQ(s["last_opened_path"], moved);
  EXPECT_EQ(s["recent_projects"][0]["path"], moved);
  EXPECT_EQ(s["recent_projects"].size(), 1u);

  // A trailing dot stays in the title but not in the file name.
  EXPECT_EQ(ok("rename_project", Json{{"path", moved}, {"newTitle", "Final. "}}.dump()), info("Final."));
  EXPECT_TRUE(fs::exists(path("Final.db")));
  EXPECT_EQ(stored_title(path("Final.db")), "Final.");

  // The same file name: no move, the title changes.
  EXPECT_EQ(ok("rename_project", Json{{"path", path("Final.db")}, {"newTitle", "Final"}}.dump()), info("Final"));
  EXPECT_EQ(stored_title(path("Final.db")), "Final");
}

TEST_F(ProjectFiles, RenameOfAnotherFileOpensIt) {
  const auto a = create("a.db", "A");
  create("b.db", "B");  // b is open
  ok("rename_project", Json{{"path", a}, {"newTitle", "Moved"}}.dump());
  EXPECT_EQ(settings()["last_opened_path"], path("b.db"));  // follows only the old path
  EXPECT_TRUE(project_open());
  ok("set_project_settings", R"({"settings": {"quillamore_print_mode": "here"}})");
  auto conn = db::open_plain_connection(path("Moved.db"));
  auto stored = db::query_one(conn.value(), "SELECT settings_json FROM project_settings WHERE id = 1",
                              [](db::RowReader& r) { return r.text(); });
  EXPECT_NE(stored.value().find("here"), std::string::npos);

  // With nothing open, nothing is open afterwards.
  ok("close_project");
  ok("rename_project", Json{{"path", path("Moved.db")}, {"newTitle", "Again"}}.dump());
  EXPECT_FALSE(project_open());
}

TEST_F(ProjectFiles, RenameOfAMissingPathToItsOwnNameCreatesTheFile) {
  const auto ghost = path("Ghost.db");
  EXPECT_EQ(ok("rename_project", Json{{"path", ghost}, {"newTitle", "Ghost"}}.dump()), info("Ghost"));
  EXPECT_EQ(stored_title(ghost), "Ghost");
}

// The recent list could not follow the file, so the file does not move: the
// dashboard would no longer find it.
TEST_F(ProjectFiles, RenameReportsASettingsFailureAndLeavesTheProjectAsItWas) {
  const auto a = create("a.db", "A");
  write_file(settings_file(), "{oops");
  const auto text = err("rename_project", Json{{"path", a}, {"newTitle", "New"}}.dump());
  EXPECT_EQ(text.rfind("Failed to parse settings: ", 0), 0u) << text;
  EXPECT_FALSE(fs::exists(path("New.db")));
  EXPECT_TRUE(project_open());
  ok("close_project");
  EXPECT_EQ(stored_title(a), "A");
  EXPECT_EQ(read_file(settings_file()), "{oops");
}

TEST_F(ProjectFiles, DuplicateWorksOnTheCopyOnly) {
  const auto a = create("a.db", "A");
  const auto copy = path("copy.db");
  EXPECT_EQ(ok("duplicate_project_file", Json{{"srcPath", a}, {"dstPath", copy}, {"newTitle", "Copy"}}.dump()),
            info("Copy"));
  EXPECT_EQ(stored_title(copy), "Copy");
  EXPECT_EQ(stored_title(a), "A");
  EXPECT_TRUE(project_open());
  EXPECT_EQ(settings()["last_opened_path"], copy);

  // A file without project_meta: the copy stays, the error is SQLite's.
  const auto bare = path("bare.db");
  {
    auto conn = db::open_plain_connection(bare);
    (void)conn.value().execute_batch("CREATE TABLE t (x);");
  }
  EXPECT_EQ(
      err("duplicate_project_file", Json{{"srcPath", bare}, {"dstPath", path("bare2.db")}, {"newTitle", "X"}}.dump()),
      "Database error: no such table: project_meta");
  EXPECT_TRUE(fs::exists(path("bare2.db")));

  EXPECT_EQ(err("duplicate_project_file", Json{{"srcPath", a}, {"dstPath", a}, {"newTitle", "Self"}}.dump())
                .rfind("Could not copy file: ", 0),
            0u);
  EXPECT_EQ(stored_title(a), "A");  // never emptied by copying onto itself
  EXPECT_EQ(err("duplicate_project_file",
                Json{{"srcPath", path("none.db")}, {"dstPath", path("n2.db")}, {"newTitle", "X"}}.dump())
                .rfind("Could not copy file: ", 0),
            0u);
}

// SQLite opens no path longer than 504 bytes (its journal's path must fit its
// limit of 512), and a file's journal needs 8 bytes more name than the file.
// Such a path is refused as too long, not as missing, and before create
// deletes what is there.
TEST_F(ProjectFiles, OverlongPathsAreRefusedAsTooLongBeforeAnythingChanges) {
  const fs::path deep = tmp.path() / std::string(200, 'a') / std::string(200, 'b');
  fs::create_directories(deep);
  const auto fill = [&](std::size_t total) {
    const std::size_t used = deep.string().size() + 1 + std::string_view(".db").size();
    return (deep / (std::string(total - used, 'c') + ".db")).string();
  };
  const std::string long_path = fill(505);
  const std::string long_name = path(std::string(245, 'n') + ".db");
  const std::string too_long_name = path(std::string(256, 'n') + ".db");
  for (const auto& p : {long_path, long_name}) write_file(p, "someone's file");
  const std::string path_text = "The path is too long: a project file's path can have at most 504 bytes.";
  const std::string name_text =
      "The path is too long: a folder's name can have at most 255 bytes and a project file's name 247, so that its "
      "journal's name fits.";
  const std::pair<std::string, std::string> cases[] = {
      {long_path, path_text}, {long_name, name_text}, {too_long_name, name_text}};
  for (const auto& [p, text] : cases) {
    EXPECT_EQ(err("open_project", Json{{"path", p}}.dump()), text) << p.size();
    EXPECT_EQ(err("create_project", Json{{"path", p}, {"title", "T"}}.dump()), text) << p.size();
  }
  for (const auto& p : {long_path, long_name}) EXPECT_EQ(read_file(p), "someone's file");
  // A path one byte shorter is a project like any other, and a rename that
  // would lengthen it is refused before the file moves.
  create(fs::relative(fill(504), tmp.path()).string(), "Deep");
  EXPECT_EQ(ok("open_project", Json{{"path", fill(504)}}.dump()), info("Deep"));
  const std::string longer_title(fs::path(fill(505)).stem().string().size(), 'd');
  EXPECT_EQ(err("rename_project", Json{{"path", fill(504)}, {"newTitle", longer_title}}.dump()), path_text);
  EXPECT_EQ(stored_title(fill(504)), "Deep");
  EXPECT_TRUE(project_open());
}

// SQLite refuses every write to a file that left its path while open, with
// "attempt to write a readonly database": the reply must say what happened.
TEST_F(ProjectFiles, WritesToAProjectThatLeftItsPathNameTheCause) {
  const std::function<void(const std::string&)> ways[] = {
      [](const std::string& p) { fs::remove(p); },
      [this](const std::string& p) { fs::rename(p, path("elsewhere.db")); },
      [this](const std::string& p) {
        fs::copy_file(p, path("other.db"));
        fs::rename(path("other.db"), p);
      },
  };
  for (const auto& leave : ways) {
    const auto p = create("gone.db", "Gone");
    leave(p);
    EXPECT_EQ(err("set_project_settings", R"({"settings": {}})"),
              "Database error: the project file was moved, replaced or deleted while it was open, so nothing more can "
              "be saved to it; open it again from where it is now.");
    fs::remove(path("elsewhere.db"));
  }
}

TEST_F(ProjectFiles, MissingArgumentsAreRejectedBeforeAnythingRuns) {
  EXPECT_EQ(err("create_project", R"({"path": 5})"),
            "invalid args `path` for command `create_project`: invalid type: integer `5`, expected a string");
  EXPECT_EQ(err("rename_project", R"({"path": "x"})"),
            "invalid args `newTitle` for command `rename_project`: command rename_project missing required key "
            "newTitle");
  EXPECT_FALSE(fs::exists(settings_file()));
}

}  // namespace
}  // namespace qm::testing
