// Project files, their folders and the settings folder that cannot be
// written: every refusal says so in plain words, and nothing is lost.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "command_fixture.h"
#include "unprivileged.h"

namespace qm::testing {
namespace {

namespace fs = std::filesystem;

// Takes write permission from a project file, its folder or the settings folder, then checks the
// exact refusal and that the earlier state still holds. The bodies run through run_unprivileged
// because root passes permission checks, so the modes alone would refuse it nothing. Each test
// restores the mode at its end, as entries cannot be removed from a folder without write
// permission.
struct ReadOnlyFiles : CommandFixture {
  fs::path folder() const { return tmp.path() / "projects"; }
  std::string project(const std::string& name) const { return (folder() / name).string(); }
};

TEST_F(ReadOnlyFiles, AProjectFileThatCannotBeWritten) {
  fs::create_directories(folder());
  run_unprivileged(tmp.path(), [&] {
    const auto file = project("a.db");
    ok("create_project", Json{{"path", file}, {"title", "A"}}.dump());
    // Closed first, so that the open below has to meet the file's new mode.
    ok("close_project");
    ::chmod(file.c_str(), 0444);
    EXPECT_EQ(err("open_project", Json{{"path", file}}.dump()),
              "Database error: the project file cannot be written: " + file);
    ::chmod(file.c_str(), 0644);
  });
}

TEST_F(ReadOnlyFiles, AFolderThatCannotBeWritten) {
  fs::create_directories(folder());
  run_unprivileged(tmp.path(), [&] {
    const auto file = project("a.db");
    // The project is left open, so the folder loses its write permission under a live connection.
    ok("create_project", Json{{"path", file}, {"title", "A"}}.dump());
    ::chmod(folder().c_str(), 0555);
    // A write needs the journal beside the file.
    EXPECT_EQ(err("set_project_settings", R"({"settings": {}})"),
              "Database error: the folder of the project file cannot be written: " + folder().string());
    // Renaming changes the folder's entries, so the folder's mode decides, though the file itself
    // is still writable.
    EXPECT_EQ(
        err("rename_project", Json{{"path", file}, {"newTitle", "B"}}.dump()),
        "Could not rename project file: the folder " + folder().string() + " cannot be written (Permission denied)");
    EXPECT_TRUE(fs::exists(file));
    // The refused rename must leave the remembered path at the old name too.
    EXPECT_EQ(Json::parse(ok("get_app_settings"))["last_opened_path"], file);
    // The project stays open as it was.
    EXPECT_EQ(Json::parse(ok("get_project_settings")).is_object(), true);
    ::chmod(folder().c_str(), 0755);
  });
}

TEST_F(ReadOnlyFiles, ASettingsFolderThatCannotBeWritten) {
  run_unprivileged(tmp.path(), [&] {
    // Saved while the folder is still writable, which gives the later check a value other than the
    // refused one.
    ok("set_ui_zoom", R"({"zoom": 1.5})");
    ::chmod(app.data_dir.c_str(), 0555);
    EXPECT_EQ(err("set_ui_zoom", R"({"zoom": 2})"), "Failed to write settings: the folder " + app.data_dir.string() +
                                                        " cannot be written (Permission denied)");
    // Still 1.5, not 2: a failed save must not leave the new zoom in what the settings command
    // reports.
    EXPECT_EQ(Json::parse(ok("get_app_settings"))["ui_zoom"], 1.5);
    ::chmod(app.data_dir.c_str(), 0755);
  });
}

}  // namespace
}  // namespace qm::testing
