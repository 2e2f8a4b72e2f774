// A second program writing to the same project file (a shared folder): our
// writes wait for its transaction to end instead of failing at once.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "breakdown_fixture.h"

namespace qm::testing {
namespace {

// Another process that holds the file's write lock until told to commit.
class OtherWriter {
 public:
  explicit OtherWriter(const std::string& file) {
    int to_child[2];
    int to_parent[2];
    if (::pipe(to_child) != 0 || ::pipe(to_parent) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(to_child[1]);
      ::close(to_parent[0]);
      sqlite3* db = nullptr;
      const bool held =
          sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
          sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO project_meta (key, value) VALUES ('other', 'x');",
                       nullptr, nullptr, nullptr) == SQLITE_OK;
      const char report = held ? 'h' : 'f';
      (void)!::write(to_parent[1], &report, 1);
      char go = 0;
      (void)!::read(to_child[0], &go, 1);
      const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(db);
      ::_exit(rc == SQLITE_OK ? 0 : 1);
    }
    ::close(to_child[0]);
    ::close(to_parent[1]);
    release_fd_ = to_child[1];
    char report = 0;
    held_ = ::read(to_parent[0], &report, 1) == 1 && report == 'h';
    ::close(to_parent[0]);
  }
  ~OtherWriter() { (void)commit(); }
  bool held() const { return held_; }
  // Commits and waits for the process; true when its commit succeeded.
  bool commit() {
    if (pid_ <= 0) return false;
    const char go = 'c';
    (void)!::write(release_fd_, &go, 1);
    ::close(release_fd_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  pid_t pid_ = -1;
  int release_fd_ = -1;
  bool held_ = false;
};

using ConcurrentWriters = BreakdownTest;

TEST_F(ConcurrentWriters, WritesWaitForTheOtherProgramsTransaction) {
  const std::int64_t scene = new_scene("1");
  const std::pair<std::string, std::string> writes[] = {
      {"insert_scene_after", "{}"},
      {"insert_scene_after", Json{{"afterId", scene}}.dump()},
      {"reorder_scenes", Json{{"ids", {scene}}}.dump()},
      {"update_scene", Json{{"input", {{"id", scene}, {"scene_number", "2"}}}}.dump()},
      {"resolve_scene_location", R"({"name": "Harbour", "detailName": "Pier"})"},
  };
  for (const auto& [name, args] : writes) {
    OtherWriter other(project_file());
    ASSERT_TRUE(other.held()) << name;
    auto pending = std::async(std::launch::async, [&, n = name, a = args] { return call(n, a); });
    // While the other transaction is open our write cannot have finished: it waits.
    ASSERT_EQ(pending.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
        << name << " answered while the file was locked: " << pending.get().json;
    ASSERT_TRUE(other.commit());
    const CommandReply reply = pending.get();
    EXPECT_TRUE(reply.ok) << name << " " << args << " -> " << reply.json;
  }
  EXPECT_EQ(sql_int("SELECT COUNT(*) FROM scene"), 3);
  EXPECT_EQ(sql_int("SELECT COUNT(*) FROM location WHERE name = 'Harbour'"), 1);
}

}  // namespace
}  // namespace qm::testing
