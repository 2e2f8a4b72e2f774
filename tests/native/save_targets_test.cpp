// What stands where a file is written: every write of a file the user names
// or owns (a PDF, settings.json, a duplicate, a new project) follows a link
// and replaces the file it leads to, refuses anything that is not a regular
// file and leaves it as it was, and keeps the replaced file's permission
// bits and, where it may, its owner.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "command_fixture.h"

namespace qm::testing {
namespace {

namespace fs = std::filesystem;

std::string stored_title(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  std::string title = "<none>";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT value FROM project_meta WHERE key = 'title'", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    title = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return title;
}

struct stat status_of(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st;
}

// Files in a folder other than the given ones' names: temporary files left behind.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

struct SaveTargets : CommandFixture {
  struct Writer {
    const char* name;
    fs::path at;                                 // where it writes
    std::string refusal;                         // the words before a refusal's description
    std::function<CommandReply()> write;         // writes to `at`
    std::function<bool(const fs::path&)> wrote;  // whether the file holds what was written
  };
  std::vector<Writer> writers() {
    const std::string source = path("source.db");
    return {
        {"save_pdf_to_path", tmp.path() / "out" / "sheet.pdf", "Failed to write PDF: ",
         [this] {
           return call("save_pdf_to_path", Json{{"path", path("out/sheet.pdf")}, {"data", "JVBERi0="}}.dump());
         },
         [](const fs::path& f) { return read_file(f) == "%PDF-"; }},
        {"settings.json", settings_file(),
         "Failed to write settings: ", [this] { return call("set_ui_zoom", R"({"zoom": 1.5})"); },
         [](const fs::path& f) { return Json::parse(read_file(f))["ui_zoom"] == 1.5; }},
        {"duplicate_project_file", tmp.path() / "out" / "copy.db", "Could not copy file: ",
         [this, source] {
           return call("duplicate_project_file",
                       Json{{"srcPath", source}, {"dstPath", path("out/copy.db")}, {"newTitle", "Copy"}}.dump());
         },
         [](const fs::path& f) { return stored_title(f) == "Copy"; }},
        {"create_project", tmp.path() / "out" / "new.db", "Cannot create the project file: ",
         [this] {
           return call("create_project", Json{{"path", path("out/new.db")}, {"title", "New"}}.dump());
         },
         [](const fs::path& f) { return stored_title(f) == "New"; }},
    };
  }
  void SetUp() override {
    create("source.db", "Source");
    fs::create_directories(tmp.path() / "out");
    fs::create_directories(tmp.path() / "elsewhere");
    fs::create_directories(app.data_dir);
  }
  // Back to a clean state between writers: nothing at the targets, and
  // settings.json a plain file again (every project command writes it).
  void clear(const Writer& w) {
    std::error_code ec;
    fs::remove_all(w.at, ec);
    fs::remove_all(settings_file(), ec);
    fs::remove_all(tmp.path() / "elsewhere", ec);
    fs::create_directories(tmp.path() / "elsewhere");
  }
};

TEST_F(SaveTargets, ALinkIsFollowedAndTheReplacedFileKeepsItsModeAndOwner) {
  const bool root = ::geteuid() == 0;
  for (const auto& w : writers()) {
    clear(w);
    const fs::path real = tmp.path() / "elsewhere" / "real";
    write_file(real, "{}");
    ::chmod(real.c_str(), 0600);
    if (root) {
      ASSERT_EQ(::chown(real.c_str(), 65534, 65534), 0);
    }
    fs::create_symlink(real, w.at);
    const CommandReply reply = w.write();
    EXPECT_TRUE(reply.ok) << w.name << " " << reply.json;
    EXPECT_TRUE(fs::is_symlink(w.at)) << w.name;
    EXPECT_EQ(fs::read_symlink(w.at), real) << w.name;
    EXPECT_TRUE(w.wrote(real)) << w.name;
    const struct stat st = status_of(real);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << w.name;
    if (root) {
      EXPECT_EQ(st.st_uid, 65534u) << w.name;
      EXPECT_EQ(st.st_gid, 65534u) << w.name;
    }
    EXPECT_EQ(names_in(tmp.path() / "elsewhere"), std::vector<std::string>{"real"}) << w.name;
  }
}

TEST_F(SaveTargets, AFileReplacedInPlaceKeepsItsMode) {
  for (const auto& w : writers()) {
    clear(w);
    write_file(w.at, "{}");
    ::chmod(w.at.c_str(), 0600);
    const CommandReply reply = w.write();
    EXPECT_TRUE(reply.ok) << w.name << " " << reply.json;
    EXPECT_TRUE(w.wrote(w.at)) << w.name;
    EXPECT_EQ(status_of(w.at).st_mode & 07777, 0600u) << w.name;
  }
}

// Nothing is made where a link leads nowhere, and nothing that is not a
// regular file is replaced.
TEST_F(SaveTargets, WhatIsNoFileIsRefusedAndLeftAsItWas) {
  const struct {
    const char* kind;
    std::function<void(const fs::path&)> make;
    std::function<bool(const fs::path&)> still;
    std::function<std::string(const fs::path&)> description;
  } targets[] = {
      {"dangling link", [&](const fs::path& at) { fs::create_symlink(tmp.path() / "elsewhere" / "missing", at); },
       [&](const fs::path& at) { return fs::is_symlink(at) && !fs::exists(tmp.path() / "elsewhere" / "missing"); },
       [&](const fs::path& at) {
         return at.string() + " is a link to " + (tmp.path() / "elsewhere" / "missing").string() +
                " that does not exist; nothing was written there";
       }},
      {"fifo", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
       [](const fs::path& at) { return fs::is_fifo(at); },
       [](const fs::path& at) { return at.string() + " is a named pipe (FIFO), not a file; it was left as it is"; }},
      {"folder",
       [](const fs::path& at) {
         fs::create_directories(at);
         write_file(at / "inside", "kept");
       },
       [](const fs::path& at) { return fs::is_directory(at) && read_file(at / "inside") == "kept"; },
       [](const fs::path& at) { return at.string() + " is a folder, not a file; it was left as it is"; }},
      {"link to a fifo",
       [&](const fs::path& at) {
         ASSERT_EQ(::mkfifo((tmp.path() / "elsewhere" / "pipe").c_str(), 0600), 0);
         fs::create_symlink(tmp.path() / "elsewhere" / "pipe", at);
       },
       [&](const fs::path& at) { return fs::is_symlink(at) && fs::is_fifo(tmp.path() / "elsewhere" / "pipe"); },
       [&](const fs::path&) {
         return (tmp.path() / "elsewhere" / "pipe").string() +
                " is a named pipe (FIFO), not a file; it was left as it is";
       }},
  };
  for (const auto& w : writers()) {
    for (const auto& t : targets) {
      clear(w);
      t.make(w.at);
      const auto folder_before = names_in(w.at.parent_path());
      const CommandReply reply = w.write();
      ASSERT_FALSE(reply.ok) << w.name << " onto a " << t.kind;
      const std::string text = Json::parse(reply.json).get<std::string>();
      // settings.json is read before it is written: what is no file is refused then.
      const bool read_first = w.at == settings_file() && std::string(t.kind) != "dangling link";
      if (read_first) {
        EXPECT_EQ(text.rfind("Failed to read settings: ", 0), 0u) << text;
      } else {
        EXPECT_EQ(text, w.refusal + t.description(w.at)) << w.name << " onto a " << t.kind;
      }
      EXPECT_TRUE(t.still(w.at)) << w.name << " onto a " << t.kind;
      EXPECT_EQ(names_in(w.at.parent_path()), folder_before) << w.name << " onto a " << t.kind;
    }
    clear(w);
  }
  // A refused create leaves the open project open.
  EXPECT_TRUE(call("get_project_settings").ok);
}

}  // namespace
}  // namespace qm::testing
