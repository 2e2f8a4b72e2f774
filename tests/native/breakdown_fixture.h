/*
 * Gives each test its own open project and drives it through dispatch_command. SetUp puts the
 * connection into the slot of the shared state, and both commands and direct SQL work on it, so
 * each sees what the other wrote. The helpers stack: call() parses the arguments and dispatches,
 * ok() and fail() add the expected outcome and parse the reply, and the arranging helpers build on
 * ok(). TearDown closes the project before it removes the folder.
 */
#pragma once

// A fresh project file per test, opened the way the project commands open it,
// and calls through the real dispatch with JSON in and JSON out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "db/db_state.h"
#include "db/open_project_db.h"

namespace qm::testing {

class BreakdownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counter separates tests within one process and the process id separates test processes
    // running side by side, so no two share a project file.
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("qm-breakdown-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir_);
    auto conn = db::open_project_db((dir_ / "project.db").string());
    // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
    ASSERT_TRUE(conn.ok()) << conn.error().text();
    auto guard = state.lock();
    ASSERT_TRUE(guard.ok());
    guard->slot() = std::move(conn).value();
  }

  void TearDown() override {
    close_project();
    // With the error code, a folder that cannot be removed does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void close_project() {
    auto guard = state.lock();
    if (guard.ok()) guard->slot().reset();
  }

  // The arguments must be valid JSON text, or the parse throws. An unknown command fails the test
  // but still yields a rejection, whose inner quotes make it a JSON string that ok() and fail()
  // can parse.
  CommandReply call(const std::string& name, const std::string& args = "{}") {
    auto reply = dispatch_command(CommandRequest{name, Json::parse(args), app, state});
    EXPECT_TRUE(reply.has_value()) << name << " is not in the index";
    return reply.value_or(CommandReply::reject("\"not in the index\""));
  }

  // The reply of a call that must succeed.
  Json ok(const std::string& name, const std::string& args = "{}") {
    CommandReply reply = call(name, args);
    EXPECT_TRUE(reply.ok) << name << " " << args << " -> " << reply.json;
    return Json::parse(reply.json);
  }

  // The rejection value of a call that must fail.
  Json fail(const std::string& name, const std::string& args = "{}") {
    CommandReply reply = call(name, args);
    EXPECT_FALSE(reply.ok) << name << " " << args << " -> " << reply.json;
    return Json::parse(reply.json);
  }
  std::string fail_text(const std::string& name, const std::string& args = "{}") {
    Json v = fail(name, args);
    // A string rejection comes back without its JSON quotes, so it compares directly with plain
    // text such as Not found; any other value is dumped as JSON.
    return v.is_string() ? v.get<std::string>() : v.dump();
  }

  // Direct SQL on the open file, to arrange a case or look behind a reply.
  void sql(const std::string& text) {
    // The ASSERT macros return from this helper only, so the calling test goes on after a failure
    // here.
    auto guard = state.lock();
    ASSERT_TRUE(guard.ok());
    Status s = guard->connection().execute_batch(text);
    ASSERT_TRUE(s.ok()) << s.error().text() << " in " << text;
  }
  std::int64_t sql_int(const std::string& query) {
    auto guard = state.lock();
    EXPECT_TRUE(guard.ok());
    auto v = db::query_one(guard->connection(), query, [](db::RowReader& r) { return r.integer(); });
    EXPECT_TRUE(v.ok()) << (v.ok() ? "" : v.error().text()) << " in " << query;
    // GoogleTest's ASSERT macros need a void function, so a failed query is recorded as an
    // expectation and answered with -1.
    return v.ok() ? v.value() : -1;
  }

  // Arranging helpers: each returns the new row's id.
  std::int64_t new_scene(const std::string& number = "") {
    // The scene is inserted with no arguments and numbered by a second command; an empty number
    // skips that step.
    std::int64_t id = ok("insert_scene_after")["id"].get<std::int64_t>();
    if (!number.empty()) {
      Json input = {{"id", id}, {"scene_number", number}};
      ok("update_scene", Json{{"input", input}}.dump());
    }
    return id;
  }
  // The default role becomes a JSON null, so role_number is sent as an explicit null, not left
  // out.
  std::int64_t new_character(const std::string& name, const std::string& type = "principal",
                             const Json& role = nullptr) {
    Json input = {{"character_name", name}, {"character_type", type}, {"role_number", role}};
    return ok("upsert_character", Json{{"input", input}}.dump())["id"].get<std::int64_t>();
  }
  std::int64_t new_story_day(std::int64_t number) {
    return ok("upsert_story_day", Json{{"input", {{"day_number", number}}}}.dump())["id"].get<std::int64_t>();
  }
  void cast(std::int64_t scene, std::int64_t character) {
    ok("assign_character_to_scene", Json{{"sceneId", scene}, {"characterId", character}}.dump());
  }

  // List order is kept, so tests can check sorting with it. A null or missing value under the key
  // makes get throw.
  static std::vector<std::string> names(const Json& list, const char* key) {
    std::vector<std::string> out;
    for (const auto& item : list) out.push_back(item[key].get<std::string>());
    return out;
  }
  static std::vector<std::int64_t> ids(const Json& list, const char* key = "id") {
    std::vector<std::int64_t> out;
    for (const auto& item : list) out.push_back(item[key].get<std::int64_t>());
    return out;
  }

  Application app{"/nonexistent"};
  DbState state;

  std::string project_file() const { return (dir_ / "project.db").string(); }

 private:
  std::filesystem::path dir_;
};

}  // namespace qm::testing
