// settings.json through the commands: the reading rules, the exact file form,
// recording and renaming, and the two commands that touch no settings.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <future>

#include "command_fixture.h"
#include "commands/settings/base64.h"
#include "commands/settings/recent_moves.h"
#include "commands/settings/settings_file.h"

namespace qm::testing {
namespace {

namespace fs = std::filesystem;

// Replies are compared as exact text, so this also fixes the order of the keys and that unset
// values are sent as null rather than left out.
constexpr const char* kDefaultReply =
    R"({"last_opened_path":null,"recent_projects":[],"pdf_export_path":null,"ui_zoom":null})";

// Adds a way to place raw text in the settings file, past the commands, so that a test can start
// from forms the program itself would not write. The folder is made first because a fresh fixture
// has none.
struct Settings : CommandFixture {
  void put(const std::string& text) {
    fs::create_directories(app.data_dir);
    write_file(settings_file(), text);
  }
};

TEST_F(Settings, AbsentFileReadsAsDefaultsAndTheFirstWriteCreatesIt) {
  EXPECT_EQ(ok("get_app_settings"), kDefaultReply);
  // Reading must not even create the folder. Only the change that follows does, although clearing
  // an unset value alters nothing in the record.
  EXPECT_FALSE(fs::exists(app.data_dir));
  EXPECT_EQ(ok("clear_last_opened"), kDefaultReply);
  // The exact file form: two spaces per level, an empty list kept on one line, and no newline
  // after the closing brace.
  EXPECT_EQ(read_file(settings_file()),
            "{\n  \"last_opened_path\": null,\n  \"recent_projects\": [],\n  \"pdf_export_path\": null,\n"
            "  \"ui_zoom\": null\n}");
  EXPECT_EQ(std::distance(fs::directory_iterator(app.data_dir), fs::directory_iterator()), 1);  // no temp left
}

// The input has its keys in another order and holds two unknown ones, "extra" and "more". Reading
// ignores those, and the reply puts the known keys in the fixed order. The zoom 3 comes back as
// 3.0, not limited to 2.0 as it would be through set_ui_zoom.
TEST_F(Settings, PrettyFormOfAFullRecord) {
  put(R"({"ui_zoom": 3, "extra": {"a": [1, 2]}, "recent_projects": [
        {"path": "/p/a\"b.db", "title": "Ä\u0001", "last_opened_at": "17", "more": null}],
        "pdf_export_path": "/out", "last_opened_path": "/p/a\"b.db"})");
  EXPECT_EQ(ok("get_app_settings"),
            R"({"last_opened_path":"/p/a\"b.db","recent_projects":[{"path":"/p/a\"b.db","title":"Ä\u0001",)"
            R"("last_opened_at":"17"}],"pdf_export_path":"/out","ui_zoom":3.0})");
  // Sets the value already stored, just to force a rewrite. The unknown keys are gone from the
  // file afterwards, while the escaped quote and the control character survive the round trip.
  ok("set_pdf_export_path", R"({"path": "/out"})");
  EXPECT_EQ(read_file(settings_file()),
            "{\n"
            "  \"last_opened_path\": \"/p/a\\\"b.db\",\n"
            "  \"recent_projects\": [\n"
            "    {\n"
            "      \"path\": \"/p/a\\\"b.db\",\n"
            "      \"title\": \"Ä\\u0001\",\n"
            "      \"last_opened_at\": \"17\"\n"
            "    }\n"
            "  ],\n"
            "  \"pdf_export_path\": \"/out\",\n"
            "  \"ui_zoom\": 3.0\n"
            "}");
}

// Columns count from 1 and point at the last character read when the fault shows. In the first
// case null fills columns 21 to 24, so 24 is reported; a duplicate key is reported at its closing
// quote, and a missing field at the brace that ends the entry. Faults are found in reading order:
// with a wrong type before a trailing comma, the type is the one named.
TEST_F(Settings, UnreadableFilesFailEveryCommandAndStayUntouched) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"recent_projects": null})", "invalid type: null, expected a sequence at line 1 column 24"},
      {"{\n  \"recent_projects\": [{\"path\": \"p\", \"title\": \"t\", \"last_opened_at\": 5}]\n}",
       "invalid type: integer `5`, expected a string at line 2 column 69"},
      {R"({"recent_projects": [{"path": "p", "title": "t"}]})", "missing field `last_opened_at` at line 1 column 48"},
      {R"({"ui_zoom": 1, "ui_zoom": 2})", "duplicate field `ui_zoom` at line 1 column 24"},
      {R"({"ui_zoom": "1"})", "invalid type: string \"1\", expected f64 at line 1 column 15"},
      {R"({"last_opened_path": 1,})", "invalid type: integer `1`, expected a string at line 1 column 22"},
      {R"({"pdf_export_path": null,})", "trailing comma at line 1 column 26"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
      {"{} {}", "trailing characters at line 1 column 4"},
      {"[]", "invalid type: sequence, expected struct AppSettings at line 1 column 0"},
      {"", "EOF while parsing a value at line 1 column 0"},
  };
  for (const auto& [text, fault] : cases) {
    put(text);
    EXPECT_EQ(err("get_app_settings"), "Failed to parse settings: " + fault) << text;
    // The arguments are valid, so the failure must come from reading the old settings first.
    // Starting from defaults instead would wipe what the user could still repair by hand.
    EXPECT_EQ(err("set_ui_zoom", R"({"zoom": 1})"), "Failed to parse settings: " + fault) << text;
    EXPECT_EQ(read_file(settings_file()), text);
  }
  // Bytes that are not UTF-8 count as a failure to read, not to parse, so the message has another
  // opening and no line or column.
  put("{\"last_opened_path\": \"\xff\"}");
  EXPECT_EQ(err("clear_last_opened"), "Failed to read settings: stream did not contain valid UTF-8");
  // Recording a project never overwrites a damaged file either.
  const auto p = create("p.db");
  EXPECT_EQ(read_file(settings_file()), "{\"last_opened_path\": \"\xff\"}");
  (void)p;
}

TEST_F(Settings, FolderInPlaceOfTheFile) {
  fs::create_directories(settings_file());
  // A folder keeps the system's own message, unlike the FIFO and the device in the next test,
  // which get "not a regular file".
  EXPECT_EQ(err("get_app_settings"), "Failed to read settings: Is a directory");
}

// A FIFO would hold the open (and the window) until some other program
// writes to it, and a device such as /dev/zero would be read without end:
// only a regular file is read, and nothing else is replaced.
TEST_F(Settings, OnlyARegularFileIsRead) {
  const auto make_fifo = [this] { ASSERT_EQ(::mkfifo(settings_file().c_str(), 0644), 0); };
  // The type must be judged by the link's target, not the link. /dev/null gives its end at once,
  // so without the check this case would show a wrong message rather than a hang.
  const auto link_to_device = [this] { fs::create_symlink("/dev/null", settings_file()); };
  for (const auto& make : {std::function<void()>(make_fifo), std::function<void()>(link_to_device)}) {
    fs::create_directories(app.data_dir);
    make();
    // Taken before the commands run and compared after them: a change that put a new regular file
    // in this place would show as another type.
    const auto type = fs::status(settings_file()).type();
    for (const char* command : {"get_app_settings", "clear_last_opened"}) {
      // Runs on its own thread so that a blocked open becomes a timeout here. The reader still has
      // to be released in that case, since get() would otherwise wait forever.
      auto reply = std::async(std::launch::async, [&] { return call(command); });
      if (reply.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        ADD_FAILURE() << command << " waits on a settings file of type " << static_cast<int>(type);
        // Let the reader go: a writer that closes at once gives it the end of the FIFO.
        ::close(::open(settings_file().c_str(), O_WRONLY | O_NONBLOCK));
      }
      const auto settled = reply.get();
      EXPECT_EQ(settled.json, R"("Failed to read settings: not a regular file")") << command;
    }
    EXPECT_EQ(fs::status(settings_file()).type(), type);
    // Removes the link itself, not the device behind it, and clears the name for the next round.
    fs::remove(settings_file());
  }
}

// Eleven records push out /p/0 and leave 10 down to 1. Recording /p/5 again moves it to the front
// with its new title and drops nothing. /P/5 differs in case, so it is a new entry and pushes out
// /p/1.
TEST_F(Settings, RecordingKeepsTenNewestFirstOnePerPath) {
  for (int i = 0; i < 11; ++i) ASSERT_TRUE(record_recent_project(app, "/p/" + std::to_string(i), "T").ok());
  ASSERT_TRUE(record_recent_project(app, "/p/5", "Again").ok());
  ASSERT_TRUE(record_recent_project(app, "/P/5", "Case").ok());
  auto s = load_settings(app).value();
  std::vector<std::string> paths;
  for (const auto& e : s.recent_projects) paths.push_back(e.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"/P/5", "/p/5", "/p/10", "/p/9", "/p/8", "/p/7", "/p/6", "/p/4", "/p/3",
                                             "/p/2"}));
  EXPECT_EQ(s.recent_projects[1].title, "Again");
  EXPECT_EQ(s.last_opened_path, "/P/5");
}

TEST_F(Settings, UpdateAfterRename) {
  put(R"({"last_opened_path": "/other", "recent_projects": [
        {"path": "/x", "title": "X", "last_opened_at": "1"},
        {"path": "/old", "title": "Old", "last_opened_at": "2"}]})");
  // A listed project is changed where it stands and keeps its time, so a rename does not count as
  // opening it. The last opened path stays because it named another project.
  ASSERT_TRUE(update_recent_project(app, "/old", "/new", "New").ok());
  auto s = load_settings(app).value();
  ASSERT_EQ(s.recent_projects.size(), 2u);
  EXPECT_EQ(s.recent_projects[1].path, "/new");
  EXPECT_EQ(s.recent_projects[1].title, "New");
  EXPECT_EQ(s.recent_projects[1].last_opened_at, "2");
  EXPECT_EQ(s.last_opened_path, "/other");

  // A path that is not in the list is no error: the new path is added at the front.
  ASSERT_TRUE(update_recent_project(app, "/unlisted", "/fresh", "F").ok());
  s = load_settings(app).value();
  EXPECT_EQ(s.recent_projects.front().path, "/fresh");
  EXPECT_EQ(s.recent_projects.size(), 3u);
  // A clock set before 1970 gives "0", not a negative number.
  EXPECT_EQ(seconds_since_epoch_text(std::chrono::system_clock::time_point(std::chrono::seconds(-5))), "0");
  EXPECT_EQ(seconds_since_epoch_text(std::chrono::system_clock::time_point(std::chrono::seconds(0))), "0");
}

// A rename's two writes around the move end where the one update would, and
// in between the list names both paths.
TEST_F(Settings, MoveInTwoStepsEndsAsTheUpdate) {
  std::string ten;
  for (int i = 0; i < 10; ++i)
    ten += R"(, {"path": "/p/)" + std::to_string(i) + R"(", "title": "T", "last_opened_at": "3"})";
  // The hard case for a move: the old path is listed twice, and the new path already has an entry
  // of its own. Both ways of renaming must settle these duplicates alike.
  const std::string listed =
      R"({"last_opened_path": "/old", "recent_projects": [{"path": "/old", "title": "Old", "last_opened_at": "1"},)"
      R"({"path": "/x", "title": "X", "last_opened_at": "2"}, {"path": "/old", "title": "O", "last_opened_at": "4"},)"
      R"({"path": "/new", "title": "Stale", "last_opened_at": "5"}]})";
  // Each piece of the ten begins with a comma and a space, so the first two characters are cut off
  // to make a valid array.
  const std::string unlisted_in_a_full_list =
      R"({"last_opened_path": "/x", "recent_projects": [)" + ten.substr(2) + "]}";
  // Each entry as text; a time taken from the clock (not one of the short
  // fixed ones) reads "now", as the two ways may take it a second apart.
  const auto entries = [&] {
    const auto s = load_settings(app).value();
    std::vector<std::string> out{s.last_opened_path.value_or("none")};
    for (const auto& e : s.recent_projects) {
      // The fixed times have one digit, while seconds since 1970 have ten, so the length tells
      // them apart.
      out.push_back(e.path + " " + e.title + " " + (e.last_opened_at.size() > 5 ? "now" : e.last_opened_at));
    }
    return out;
  };
  const auto lists = [&](const std::string& p) {
    const auto s = load_settings(app).value();
    return std::any_of(s.recent_projects.begin(), s.recent_projects.end(),
                       [&](const RecentProject& e) { return e.path == p; });
  };
  for (const auto& start : {listed, unlisted_in_a_full_list}) {
    SCOPED_TRACE(start);
    put(start);
    ASSERT_TRUE(update_recent_project(app, "/old", "/new", "New").ok());
    const auto updated = entries();

    put(start);
    ASSERT_TRUE(announce_project_move(app, "/old", "/new", "New").ok());
    EXPECT_TRUE(lists("/new"));
    // The old path is still listed only if it was before: announcing must not add it. The new path
    // gets in even when the list already holds ten.
    EXPECT_EQ(lists("/old"), start == listed);
    // The title is not passed again; it was stored by the announcement.
    ASSERT_TRUE(complete_project_move(app, "/old", "/new").ok());
    EXPECT_EQ(entries(), updated);
  }

  // A move undone takes its announcement back.
  put(listed);
  const auto before = entries();
  ASSERT_TRUE(announce_project_move(app, "/old", "/new", "New").ok());
  // Only the new path and title are given, yet the older /new entry titled "Stale" must be there
  // again afterwards with its time 5. An announcement may therefore not lose it.
  ASSERT_TRUE(withdraw_project_move(app, "/new", "New").ok());
  EXPECT_EQ(entries(), before);
}

TEST_F(Settings, ChangingCommands) {
  // Zoom is limited to the range 0.5 to 2.0, so 0.1 is stored as 0.5 and 3 as 2.0. Leaving the
  // argument out clears the value just as null does.
  const std::pair<std::string, std::string> zooms[] = {
      {R"({"zoom": 0.1})", "0.5"}, {R"({"zoom": 3})", "2.0"},     {R"({"zoom": 1.25})", "1.25"},
      {R"({"zoom": 1})", "1.0"},   {R"({"zoom": null})", "null"}, {R"({})", "null"},
  };
  for (const auto& [args, stored] : zooms) {
    EXPECT_EQ(Json::parse(ok("set_ui_zoom", args))["ui_zoom"].dump(),
              stored == "null" ? "null" : Json::parse(stored).dump());
    // Checks the text itself, since a parsed 1 and 1.0 compare equal. The closing brace in the
    // pattern works because ui_zoom is the last key.
    EXPECT_NE(read_file(settings_file()).find("\"ui_zoom\": " + stored + "\n}"), std::string::npos) << args;
  }
  EXPECT_EQ(err("set_ui_zoom", R"({"zoom": "1"})"),
            "invalid args `zoom` for command `set_ui_zoom`: invalid type: string \"1\", expected f64");

  // An empty path is stored as such and stays distinct from null, which means no path is set.
  EXPECT_EQ(Json::parse(ok("set_pdf_export_path", R"({"path": ""})"))["pdf_export_path"], "");
  EXPECT_TRUE(Json::parse(ok("set_pdf_export_path", R"({"path": null})"))["pdf_export_path"].is_null());

  ASSERT_TRUE(record_recent_project(app, "/a", "A").ok());
  ASSERT_TRUE(record_recent_project(app, "/b", "B").ok());
  EXPECT_EQ(Json::parse(ok("remove_recent_project", R"({"path": "/nope"})"))["recent_projects"].size(), 2u);
  // /b was recorded last and so was also the last opened project. Removing it must clear that too,
  // or the path would point at an entry no longer listed.
  auto after = Json::parse(ok("remove_recent_project", R"({"path": "/b"})"));
  EXPECT_TRUE(after["last_opened_path"].is_null());
  EXPECT_EQ(after["recent_projects"].size(), 1u);
  EXPECT_EQ(Json::parse(ok("clear_last_opened"))["recent_projects"][0]["path"], "/a");
}

TEST_F(Settings, NoSettingsFolderIsAMessage) {
  // An empty folder path stands for one that could not be found out.
  app.data_dir.clear();
  EXPECT_EQ(err("get_app_settings"), "Cannot resolve app data dir: unknown path");
}

TEST_F(Settings, StrictBase64) {
  // Symbols are given as decimal byte values and offsets count from 0. In "QR==" the R stands for
  // 17, binary 010001: the first byte needs only its top two bits, and the other four must be
  // zero. They are 0001, so the text is refused. "QUJ=" fails alike on the last two bits of J.
  const std::pair<std::string, std::string> faults[] = {
      {"QUJD\n", "Invalid symbol 10, offset 4."},
      {"QU JD", "Invalid symbol 32, offset 2."},
      {"QQ=A", "Invalid symbol 61, offset 2."},
      {"QUJDR", "Invalid input length: 5"},
      {"QQ", "Invalid padding"},
      {"QQ=", "Invalid padding"},
      {"QUI===", "Invalid padding"},
      {"QR==", "Invalid last symbol 82, offset 1."},
      {"QUJ=", "Invalid last symbol 74, offset 2."},
  };
  for (const auto& [text, fault] : faults) {
    auto got = decode_base64_strict(text);
    // The result holds either the fault as text or the decoded bytes.
    ASSERT_TRUE(std::holds_alternative<std::string>(got)) << text;
    EXPECT_EQ(std::get<std::string>(got), fault) << text;
  }
  auto bytes = decode_base64_strict("JVBERi0=");
  ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(bytes));
  const auto& b = std::get<std::vector<std::uint8_t>>(bytes);
  EXPECT_EQ(std::string(b.begin(), b.end()), "%PDF-");
  EXPECT_TRUE(std::get<std::vector<std::uint8_t>>(decode_base64_strict("")).empty());
  auto qui = decode_base64_strict("QUI=");
  EXPECT_EQ(std::get<std::vector<std::uint8_t>>(qui), (std::vector<std::uint8_t>{'A', 'B'}));
}

TEST_F(Settings, SavePdfToPath) {
  const auto pdf = path("out.pdf");
  EXPECT_EQ(ok("save_pdf_to_path", Json{{"path", pdf}, {"data", "JVBERi0xLjQ="}}.dump()), "null");
  EXPECT_EQ(read_file(pdf), "%PDF-1.4");
  // Empty data is valid and replaces the earlier content with an empty file.
  EXPECT_EQ(ok("save_pdf_to_path", Json{{"path", pdf}, {"data", ""}}.dump()), "null");
  EXPECT_EQ(read_file(pdf), "");
  write_file(pdf, "old");
  // The data is decoded before the target is opened, so a bad text leaves the old file whole.
  EXPECT_EQ(err("save_pdf_to_path", Json{{"path", pdf}, {"data", "JVBE Ri0="}}.dump()),
            "Invalid base64 PDF data: Invalid symbol 32, offset 4.");
  EXPECT_EQ(read_file(pdf), "old");
  // The missing folder is not created. Searching backwards from position 0 matches only at the
  // start, so this tests the opening of the message.
  EXPECT_EQ(err("save_pdf_to_path", Json{{"path", path("none/x.pdf")}, {"data", ""}}.dump())
                .rfind("Failed to write PDF: ", 0),
            0u);
  EXPECT_FALSE(fs::exists(settings_file()));
}

TEST_F(Settings, OpenExternalUrl) {
  for (const char* url : {"https://", "https://example.org/a b", "mailto:x@y.z"}) {
    EXPECT_EQ(ok("open_external_url", Json{{"url", url}}.dump()), "null") << url;
  }
  EXPECT_EQ(opened_links, (std::vector<std::string>{"https://", "https://example.org/a b", "mailto:x@y.z"}));
  // The comparison is exact: capitals, a leading space or a missing colon after mailto are enough
  // to be refused.
  for (const char* url : {"http://example.org", "HTTPS://example.org", "file:///etc/passwd", " https://x", "mailto"}) {
    EXPECT_EQ(err("open_external_url", Json{{"url", url}}.dump()),
              std::string("refusing to open non-https/mailto URL: ") + url);
  }
  // Still the three from above, so no refused address reached the opener.
  EXPECT_EQ(opened_links.size(), 3u);
  link_failure = "no handler";
  EXPECT_EQ(err("open_external_url", R"({"url": "https://x"})"), "failed to open URL: no handler");
}

}  // namespace
}  // namespace qm::testing
