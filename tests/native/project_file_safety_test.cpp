// What renaming, duplicating and saving a PDF leave on disk when the file
// carries an interrupted commit, when a write fails half-way, and when a
// rename fails after the file has moved: never a damaged file, never one the
// recent list has lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "command_fixture.h"
#include "db/migrations.h"
#include "db/open_project_db.h"
#include "hot_journal.h"

namespace qm::testing {
namespace {

namespace fs = std::filesystem;

struct FileSafety : CommandFixture {
  // What SQLite finds in the file as it lies, with whatever journal lies beside it.
  std::string integrity(const std::string& file) {
    auto conn = db::open_plain_connection(file);
    if (!conn.ok()) return conn.error().text();
    auto rows = db::query_all(conn.value(), "PRAGMA integrity_check", [](db::RowReader& r) { return r.text(); });
    if (!rows.ok()) return rows.error().text();
    std::string joined;
    for (const auto& row : rows.value()) joined += (joined.empty() ? "" : "; ") + row;
    return joined;
  }
  std::int64_t count(const std::string& file, const std::string& sql) {
    auto conn = db::open_plain_connection(file);
    auto n = db::query_one(conn.value(), sql, [](db::RowReader& r) { return r.integer(); });
    return n.ok() ? n.value() : -1;
  }
  std::int64_t uncommitted_tables(const std::string& file) {
    return count(file, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'uncommitted'");
  }
  // A closed project with two scenes whose notes hold "kept".
  std::string project_with_two_scenes(const std::string& file, const std::string& title) {
    const auto p = create(file, title);
    ok("insert_scene_after");
    ok("insert_scene_after");
    ok("close_project");
    auto conn = db::open_plain_connection(p);
    EXPECT_TRUE(conn.value().execute_batch("UPDATE scene SET notes = 'kept';").ok());
    return p;
  }
  void expect_committed_state_only(const std::string& file) {
    EXPECT_EQ(integrity(file), "ok") << file;
    EXPECT_EQ(uncommitted_tables(file), 0) << file;
    EXPECT_EQ(count(file, "SELECT COUNT(*) FROM scene WHERE notes = 'kept'"), 2) << file;
  }
  Json settings() { return Json::parse(ok("get_app_settings")); }
};

TEST_F(FileSafety, RenameRollsTheInterruptedCommitBackBeforeTheFileMoves) {
  const auto a = project_with_two_scenes("a.db", "A");
  leave_hot_journal(a);
  ok("rename_project", Json{{"path", a}, {"newTitle", "B"}}.dump());
  EXPECT_FALSE(fs::exists(a + "-journal"));  // no journal left behind under the old name
  expect_committed_state_only(path("B.db"));
  EXPECT_EQ(ok("open_project", Json{{"path", path("B.db")}}.dump()), R"({"title":"B","schema_version":"1"})");
}

TEST_F(FileSafety, DuplicateCopiesOnlyWhatWasCommitted) {
  struct Case {
    const char* name;
    bool hot_source;
    bool stale_journal_at_copy;
  };
  int folder = 0;
  for (const Case c : {Case{"interrupted commit in the source", true, false},
                       Case{"another file's journal where the copy goes", false, true}}) {
    SCOPED_TRACE(c.name);
    const std::string dir = std::to_string(folder++) + "/";
    fs::create_directories(path(dir));
    const auto a = project_with_two_scenes(dir + "a.db", "A");
    const auto copy = path(dir + "copy.db");
    if (c.hot_source) leave_hot_journal(a);
    if (c.stale_journal_at_copy) {
      // A file of another shape, so that its pages played into the copy would show.
      const auto other = project_with_two_scenes(dir + "other.db", "O");
      ASSERT_TRUE(db::open_plain_connection(other)
                      .value()
                      .execute_batch("CREATE TABLE filler (x); CREATE INDEX filler_x ON filler (x);"
                                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                                     "INSERT INTO filler SELECT randomblob(300) FROM n;")
                      .ok());
      leave_hot_journal(other);
      fs::rename(other + "-journal", copy + "-journal");
    }
    ok("duplicate_project_file", Json{{"srcPath", a}, {"dstPath", copy}, {"newTitle", "Copy"}}.dump());
    EXPECT_FALSE(fs::exists(copy + "-journal"));
    expect_committed_state_only(copy);
    expect_committed_state_only(a);
  }
}

// Writes fail with "File too large" once a file would pass `bytes`, as they
// do when the disk is full half-way through.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t old_handler_;
};

TEST_F(FileSafety, AWriteThatFailsHalfWayLeavesTheEarlierFile) {
  const auto a = project_with_two_scenes("a.db", "A");
  const auto copy = path("copy.db");
  ok("duplicate_project_file", Json{{"srcPath", a}, {"dstPath", copy}, {"newTitle", "First"}}.dump());
  const std::string first_copy = read_file(copy);
  {
    auto conn = db::open_plain_connection(a);
    ASSERT_TRUE(
        conn.value().execute_batch("CREATE TABLE padding (x); INSERT INTO padding VALUES (zeroblob(400000));").ok());
  }
  const auto pdf = path("sheet.pdf");
  ok("save_pdf_to_path", Json{{"path", pdf}, {"data", "JVBERi0xLjQK"}}.dump());  // "%PDF-1.4\n"
  {
    const auto limit_bytes = fs::file_size(copy) + 8192;
    const FileSizeLimit limit(limit_bytes);
    EXPECT_EQ(err("duplicate_project_file", Json{{"srcPath", a}, {"dstPath", copy}, {"newTitle", "Second"}}.dump())
                  .rfind("Could not copy file: ", 0),
              0u);
    EXPECT_EQ(err("save_pdf_to_path", Json{{"path", pdf}, {"data", std::string(limit_bytes * 2 / 3 * 4, 'A')}}.dump()),
              "Failed to write PDF: File too large");
  }
  EXPECT_TRUE(read_file(copy) == first_copy);
  EXPECT_TRUE(read_file(pdf) == "%PDF-1.4\n");
  for (const auto& entry : fs::directory_iterator(tmp.path())) {
    EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << "left behind: " << entry.path();
  }
}

// A file name of 255 bytes is the most a Linux file system takes, and SQLite
// needs "<name>-journal" beside the file for every write.
TEST_F(FileSafety, ATitleTooLongForTheJournalsNameIsRefusedBeforeAnythingMoves) {
  const auto a = create("a.db", "A");
  std::string umlauts;
  for (int i = 0; i < 122; ++i) umlauts += "\xc3\xa4";  // 244 bytes: "<stem>.db-journal" is 255
  std::string cjk;
  for (int i = 0; i < 82; ++i) cjk += "\xe6\xbc\xa2";  // 246 bytes
  for (const auto& title : {umlauts + "x", cjk}) {
    EXPECT_EQ(err("rename_project", Json{{"path", a}, {"newTitle", title}}.dump()),
              "Project title is too long for a file name");
    EXPECT_TRUE(fs::exists(a));
    EXPECT_EQ(settings()["last_opened_path"], a);
    EXPECT_TRUE(call("get_project_settings").ok);
  }
  ok("rename_project", Json{{"path", a}, {"newTitle", umlauts}}.dump());
  const auto longest = path(umlauts + ".db");
  EXPECT_EQ(settings()["last_opened_path"], longest);
  ok("insert_scene_after");
  ok("close_project");
  ok("open_project", Json{{"path", longest}}.dump());
}

// A project of the first version whose costumes cannot be carried over:
// opening it refuses it, once it has moved.
TEST_F(FileSafety, ARenameThatFailsAfterTheMovePutsTheFileBack) {
  const auto other = create("other.db", "Other");
  ok("insert_scene_after");
  const auto legacy = path("legacy.db");
  {
    auto conn = db::open_plain_connection(legacy);
    ASSERT_TRUE(conn.value().execute_batch(db::migration_scripts()[0].sql).ok());
    ASSERT_TRUE(conn.value()
                    .execute_batch("INSERT INTO scene (position) VALUES (1); INSERT INTO character (character_name) "
                                   "VALUES ('A'); INSERT INTO costume (character_id, scene_id) VALUES (1, 1);")
                    .ok());
  }
  const std::string before = read_file(legacy);
  const auto text = err("rename_project", Json{{"path", legacy}, {"newTitle", "Moved"}}.dump());
  EXPECT_EQ(text.rfind("This project file holds an old costume table with 1 rows", 0), 0u) << text;
  EXPECT_TRUE(read_file(legacy) == before);
  EXPECT_FALSE(fs::exists(path("Moved.db")));
  EXPECT_EQ(Json::parse(ok("list_scenes")).size(), 1u);  // the other project is still the open one
  EXPECT_EQ(settings()["last_opened_path"], other);
  EXPECT_EQ(settings()["recent_projects"].size(), 1u);
}

}  // namespace
}  // namespace qm::testing
