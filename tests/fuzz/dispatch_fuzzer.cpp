// The command dispatch over any call: the input is a command name, a line
// break and the argument text. Each input runs twice, with no project open
// and on a seeded project, in a fresh folder that is the working directory.
// After every call: the reply is valid JSON, no link but https and mailto was
// handed to the desktop, settings.json still reads, every project file passes
// SQLite's integrity check, and a read changed no file.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "commands/settings/settings_records.h"
#include "core/dispatch.h"
#include "db/db_state.h"
#include "db/open_project_db.h"
#include "fuzz_check.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSeedSettings =
    R"({"last_opened_path": "project.db", "recent_projects": [{"path": "project.db", "title": "Seed", )"
    R"("last_opened_at": "1"}], "pdf_export_path": "out", "ui_zoom": 1.25})";

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_all(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// Every file under the folder with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) files[entry.path().string()] = read_all(entry.path());
  }
  return files;
}

bool is_sqlite_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  char header[16] = {};
  in.read(header, sizeof header);
  return in.gcount() == 16 && std::memcmp(header, "SQLite format 3", 16) == 0;
}

void check_integrity(const fs::path& file) {
  auto conn = qm::db::open_plain_connection(file.string());
  QM_FUZZ_CHECK(conn.ok(), "a project file opens", file.string());
  auto verdict =
      qm::db::query_all(conn.value(), "PRAGMA integrity_check", [](qm::db::RowReader& r) { return r.text(); });
  QM_FUZZ_CHECK(verdict.ok() && verdict.value().size() == 1 && verdict.value()[0] == "ok",
                "the project passes its integrity check", file.string());
}

bool is_read(std::string_view name) {
  return name.starts_with("get_") || name.starts_with("list_");
}

// Commands that open, make or write files at a path from the call. Their
// paths must stay inside the working folder and out of the settings folder.
bool touches_files(std::string_view name) {
  return name == "create_project" || name == "open_project" || name == "rename_project" ||
         name == "duplicate_project_file" || name == "save_pdf_to_path";
}

bool path_stays_inside(const qm::Json& value) {
  if (!value.is_string()) return true;
  const fs::path p(value.get<std::string>());
  if (p.is_absolute()) return false;
  const fs::path normal = p.lexically_normal();
  const auto first = normal.begin();
  return first == normal.end() || (*first != ".." && *first != "config");
}

bool arguments_stay_inside(std::string_view name, const qm::CommandArgs& args) {
  if (!touches_files(name)) return true;
  const auto* json = std::get_if<qm::Json>(&args);
  if (json == nullptr || !json->is_object()) return true;
  for (const char* key : {"path", "srcPath", "dstPath"}) {
    if (json->contains(key) && !path_stays_inside((*json)[key])) return false;
  }
  return true;
}

class Sandbox {
 public:
  Sandbox() {
    home_ = fs::current_path();
    root_ = fs::temp_directory_path() / ("qm-fuzz-" + std::to_string(::getpid()));
    work_ = root_ / "work";
    settings_dir_ = work_ / "config";
    fs::remove_all(root_);
    fs::create_directories(root_ / "template");
    build_template();
  }
  ~Sandbox() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  const fs::path& work() const { return work_; }
  // Back where the process started, which reads its inputs by relative paths.
  void leave() const {
    if (::chdir(home_.c_str()) != 0) std::abort();
  }
  const fs::path& settings_dir() const { return settings_dir_; }

  // A fresh working folder holding the seeded project and settings.
  void reset() {
    if (::chdir(root_.c_str()) != 0) std::abort();
    fs::remove_all(work_);
    fs::create_directories(settings_dir_);
    fs::copy_file(root_ / "template" / "project.db", work_ / "project.db");
    write_all(settings_dir_ / "settings.json", kSeedSettings);
    if (::chdir(work_.c_str()) != 0) std::abort();
  }

 private:
  // The seed: a little of everything, so calls with small ids find rows.
  void build_template() {
    const fs::path file = root_ / "template" / "project.db";
    qm::DbState db;
    qm::Application app{root_ / "template" / "config", [](const std::string&) { return std::nullopt; }};
    const auto call = [&](const char* name, const char* args) {
      auto reply = qm::dispatch_command(qm::CommandRequest{name, qm::Json::parse(args), app, db});
      QM_FUZZ_CHECK(reply && reply->ok, "the seed is built", std::string(name) + " " + (reply ? reply->json : ""));
    };
    call("create_project", qm::Json{{"path", file.string()}, {"title", "Seed"}}.dump().c_str());
    call("upsert_story_day", R"({"input": {"day_number": 1, "title": "Day one"}})");
    call("upsert_story_day", R"({"input": {"day_number": 2}})");
    call("insert_scene_after", "{}");
    call("insert_scene_after", R"({"afterId": 1})");
    call("insert_scene_after", "{}");
    call("update_scene", R"({"input": {"id": 1, "scene_number": "1", "story_day_id": 1, "int_ext": "INT"}})");
    call("upsert_character",
         R"({"input": {"character_name": "Ada", "character_type": "principal", "role_number": "1"}})");
    call("upsert_character", R"({"input": {"character_name": "Crowd", "character_type": "extra", "quantity": 20}})");
    call("assign_character_to_scene", R"({"sceneId": 1, "characterId": 1, "involvement": "lead"})");
    call("assign_character_to_scene", R"({"sceneId": 2, "characterId": 2})");
    call("upsert_costume", R"({"input": {"character_id": 1, "name": "Coat"}})");
    call("set_scene_character_costume", R"({"sceneId": 1, "costumeId": 1})");
    call("resolve_scene_location", R"({"name": "Harbour", "detailName": "Pier"})");
    call("create_location", R"({"name": "Station"})");
    call("set_project_settings", R"({"settings": {"hidden_scene_columns": ["notes"]}})");
  }

  fs::path home_;
  fs::path root_;
  fs::path work_;
  fs::path settings_dir_;
};

Sandbox& sandbox() {
  static Sandbox box;
  return box;
}

void run_one(const std::string& name, const qm::CommandArgs& args, bool with_project) {
  Sandbox& box = sandbox();
  box.reset();
  std::vector<std::string> links;
  qm::Application app{box.settings_dir(), [&](const std::string& url) -> std::optional<std::string> {
                        links.push_back(url);
                        return std::nullopt;
                      }};
  const bool read = is_read(name);
  std::map<std::string, std::string> before;
  {
    qm::DbState db;
    if (with_project) {
      auto conn = qm::db::open_project_db("project.db");
      QM_FUZZ_CHECK(conn.ok(), "the seeded project opens", conn.ok() ? "" : conn.error().text());
      auto guard = db.lock();
      guard->slot() = std::move(conn).value();
    }
    if (read) before = snapshot(box.work());
    const auto reply = qm::dispatch_command(qm::CommandRequest{name, args, app, db});
    if (reply) {
      QM_FUZZ_CHECK(!qm::Json::parse(reply->json, nullptr, false).is_discarded(), "the reply is valid JSON",
                    reply->json);
    }
  }  // the project closes here, before the files are looked at
  for (const auto& url : links) {
    QM_FUZZ_CHECK(url.starts_with("https://") || url.starts_with("mailto:"), "only https and mailto links", url);
  }
  const fs::path settings = box.settings_dir() / "settings.json";
  if (fs::exists(settings)) {
    const auto parsed = qm::parse_settings_text(read_all(settings));
    QM_FUZZ_CHECK(parsed.ok(), "settings.json still reads", parsed.ok() ? "" : parsed.error().text());
  }
  // A PDF may be written over anything, a project file too: that is the user's call.
  if (name != "save_pdf_to_path") {
    for (const auto& entry : fs::directory_iterator(box.work())) {
      if (entry.is_regular_file() && is_sqlite_file(entry.path())) check_integrity(entry.path());
    }
  }
  if (read) QM_FUZZ_CHECK(snapshot(box.work()) == before, "a read changes no file", name);
  box.leave();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto line_end = input.find('\n');
  const std::string name = input.substr(0, line_end);
  const std::string arg_text = line_end == std::string::npos ? "" : input.substr(line_end + 1);
  qm::CommandArgs args = qm::Json::object();
  if (!arg_text.empty()) {
    qm::Json parsed = qm::Json::parse(arg_text, nullptr, false);
    // What is not JSON arrives as a binary payload, as the page can send one.
    if (parsed.is_discarded()) {
      args = std::vector<std::uint8_t>(arg_text.begin(), arg_text.end());
    } else {
      args = std::move(parsed);
    }
  }
  if (!arguments_stay_inside(name, args)) return 0;
  run_one(name, args, false);
  run_one(name, args, true);
  return 0;
}
