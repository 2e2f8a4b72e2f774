// settings.json shared by several running programs: changes made at the same
// time are all kept, and temporary files left by a killed writer go away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>

#include "command_fixture.h"

namespace qm::testing {
namespace {

namespace fs = std::filesystem;

using SettingsSharing = CommandFixture;

std::vector<std::string> folder_names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(SettingsSharing, ChangesOfAnotherProgramDuringOurChangeAreKept) {
  ok("set_pdf_export_path", R"({"path": "/first"})");
  // The other program takes the lock, as it does around its own read-change-write.
  const fs::path lock_file = app.data_dir / "settings.json.lock";
  const int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);

  auto ours = std::async(std::launch::async, [this] { return call("set_ui_zoom", R"({"zoom": 1.5})"); });
  ASSERT_EQ(ours.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
      << "changed the settings while another program held them: " << ours.get().json;
  // The other program's change lands while ours waits.
  write_file(settings_file(), R"({"pdf_export_path": "/other", "recent_projects": []})");
  ::flock(fd, LOCK_UN);
  ::close(fd);

  ASSERT_TRUE(ours.get().ok);
  const Json stored = Json::parse(ok("get_app_settings"));
  EXPECT_EQ(stored["pdf_export_path"], "/other");
  EXPECT_EQ(stored["ui_zoom"], 1.5);
}

TEST_F(SettingsSharing, TemporaryFilesOfKilledWritersAreRemovedByTheNextChange) {
  fs::create_directories(app.data_dir);
  const std::string stale[] = {"settings.json.4242.tmp", "settings.json.1.tmp"};
  const std::string kept[] = {"settings.json.bak", "settings.json.12a.tmp", "settings.json..tmp", "other.json.77.tmp",
                              "settings.json.5.tmp.old"};
  for (const auto& name : stale) write_file(app.data_dir / name, "{\"ui_zoom\": ");
  for (const auto& name : kept) write_file(app.data_dir / name, "keep");

  // Reading leaves every file alone.
  ok("get_app_settings");
  EXPECT_EQ(folder_names(app.data_dir).size(), std::size(stale) + std::size(kept));

  // Both kinds of change clean up: the settings commands and recording a project.
  const std::pair<std::string, Json> changes[] = {
      {"set_ui_zoom", {{"zoom", 1.25}}},
      {"create_project", {{"path", path("p.db")}, {"title", "P"}}},
  };
  for (const auto& [name, args] : changes) {
    for (const auto& file : stale) write_file(app.data_dir / file, "{");
    ok(name, args.dump());
    std::vector<std::string> expected(std::begin(kept), std::end(kept));
    expected.push_back("settings.json");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder_names(app.data_dir), expected) << name;
  }
}

}  // namespace
}  // namespace qm::testing
