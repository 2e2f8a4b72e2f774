#pragma once
// A temporary folder, an application whose settings folder lies inside it,
// an empty DbState, and calls through the real command index with JSON in and
// JSON out. Links handed to the desktop are recorded, never opened.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "db/db_state.h"

namespace qm::testing {

class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("qm-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

struct CommandFixture : ::testing::Test {
  TempDir tmp;
  Application app{tmp.path() / "config" / "app.quillamore.desktop",
                  [this](const std::string& url) -> std::optional<std::string> {
                    opened_links.push_back(url);
                    return link_failure;
                  }};
  DbState db;
  std::vector<std::string> opened_links;
  std::optional<std::string> link_failure;

  // A path inside the temporary folder, as text.
  std::string path(const std::string& name) const { return (tmp.path() / name).string(); }
  std::filesystem::path settings_file() const { return app.data_dir / "settings.json"; }

  CommandReply call(const std::string& name, const std::string& args_json = "{}") {
    auto reply = dispatch_command(CommandRequest{name, Json::parse(args_json), app, db});
    EXPECT_TRUE(reply.has_value()) << "no command " << name;
    return reply.value_or(CommandReply::reject("\"no such command\""));
  }
  // The resolved JSON text; a rejection fails the test.
  std::string ok(const std::string& name, const std::string& args_json = "{}") {
    auto reply = call(name, args_json);
    EXPECT_TRUE(reply.ok) << name << " " << args_json << " -> " << reply.json;
    return reply.json;
  }
  // The rejection's text (unwrapped from its JSON string); success fails the test.
  std::string err(const std::string& name, const std::string& args_json = "{}") {
    auto reply = call(name, args_json);
    EXPECT_FALSE(reply.ok) << name << " " << args_json << " -> " << reply.json;
    auto value = Json::parse(reply.json);
    return value.is_string() ? value.get<std::string>() : reply.json;
  }
  // Creates and opens a project file in the temporary folder.
  std::string create(const std::string& file, const std::string& title = "Project") {
    const std::string p = path(file);
    ok("create_project", Json{{"path", p}, {"title", title}}.dump());
    return p;
  }
};

}  // namespace qm::testing
