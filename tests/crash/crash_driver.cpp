// Writes to a project and to settings.json without end, the way the page
// does, and prints one line for each write as soon as it is acknowledged,
// until it is killed. A settings change is announced before it starts, so the
// checker knows which value may be in flight.
// Usage: crash_driver <project file> <settings folder> <seed>
//   S <scene id>               K <costume id> <character id>
//   C <character id>           A <scene id> <character id> <costume id>
//   R (scenes reordered)       Z? / Z <zoom>, P? / P <pdf folder>
//   N? / N <title> (the project retitled, its file moved to "<title>.db")
//   D? / D <title> (the project duplicated to "copy.db" with that title)
//   O (the project is open: writing starts)
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "db/db_state.h"
#include "db/open_project_db.h"

namespace {

struct Driver {
  std::string project;  // where the project file lies now
  qm::Application app;
  qm::DbState db;
  std::mt19937_64 rng;
  std::vector<std::int64_t> scenes;
  std::vector<std::pair<std::int64_t, std::int64_t>> costumes;  // costume, its character
  std::uint64_t serial = 0;

  std::optional<qm::Json> call(const std::string& name, const qm::Json& args) {
    auto reply = qm::dispatch_command(qm::CommandRequest{name, args, app, db});
    if (!reply || !reply->ok) return std::nullopt;
    return qm::Json::parse(reply->json);
  }

  static void say(const std::string& line) {
    const std::string text = line + "\n";
    (void)!::write(STDOUT_FILENO, text.data(), text.size());
  }

  std::int64_t pick(const std::vector<std::int64_t>& ids) { return ids[rng() % ids.size()]; }

  void insert_scene() {
    qm::Json args = qm::Json::object();
    if (!scenes.empty() && rng() % 2 == 0) args["afterId"] = pick(scenes);
    if (auto scene = call("insert_scene_after", args)) {
      scenes.push_back((*scene)["id"].get<std::int64_t>());
      say("S " + std::to_string(scenes.back()));
    }
  }

  void reorder_scenes() {
    auto listed = call("list_scenes", qm::Json::object());
    if (!listed) return;
    std::vector<std::int64_t> ids;
    for (const auto& s : *listed) ids.push_back(s["id"].get<std::int64_t>());
    std::shuffle(ids.begin(), ids.end(), rng);
    if (call("reorder_scenes", {{"ids", ids}})) say("R");
  }

  std::optional<std::int64_t> add_character() {
    const qm::Json input = {{"character_name", "Char " + std::to_string(++serial)}, {"character_type", "principal"}};
    auto character = call("upsert_character", {{"input", input}});
    if (!character) return std::nullopt;
    const auto id = (*character)["id"].get<std::int64_t>();
    say("C " + std::to_string(id));
    return id;
  }

  // Each costume gets a character of its own, so a scene's assignment for
  // that character can only ever name this costume.
  void add_costume() {
    const auto character = add_character();
    if (!character) return;
    const qm::Json input = {{"character_id", *character}, {"name", "Costume " + std::to_string(++serial)}};
    if (auto costume = call("upsert_costume", {{"input", input}})) {
      costumes.emplace_back((*costume)["id"].get<std::int64_t>(), *character);
      say("K " + std::to_string(costumes.back().first) + " " + std::to_string(*character));
    }
  }

  void assign_costume() {
    if (scenes.empty() || costumes.empty()) return;
    const std::int64_t scene = pick(scenes);
    const auto [costume, character] = costumes[rng() % costumes.size()];
    (void)call("assign_character_to_scene", {{"sceneId", scene}, {"characterId", character}});
    if (call("set_scene_character_costume", {{"sceneId", scene}, {"costumeId", costume}})) {
      say("A " + std::to_string(scene) + " " + std::to_string(character) + " " + std::to_string(costume));
    }
  }

  void set_zoom() {
    const std::string zoom = std::to_string(50 + rng() % 151);  // hundredths, 0.5 to 2.0
    say("Z? " + zoom);
    if (call("set_ui_zoom", {{"zoom", std::stod(zoom) / 100.0}})) say("Z " + zoom);
  }

  void set_pdf_folder() {
    const std::string folder = "/exports/" + std::to_string(++serial);
    say("P? " + folder);
    if (call("set_pdf_export_path", {{"path", folder}})) say("P " + folder);
  }

  // Titles differ from every earlier run's, so that the checker can tell
  // which one a file holds.
  std::string unique_text() { return std::to_string(rng() % 1000000000000); }

  std::string folder() const { return std::filesystem::path(project).parent_path().string(); }

  void rename_project() {
    const std::string title = "Crash " + unique_text();
    say("N? " + title);
    if (call("rename_project", {{"path", project}, {"newTitle", title}})) {
      project = folder() + "/" + title + ".db";
      say("N " + title);
    }
  }

  void duplicate_project() {
    const std::string title = "Copy " + unique_text();
    say("D? " + title);
    const qm::Json args = {{"srcPath", project}, {"dstPath", folder() + "/copy.db"}, {"newTitle", title}};
    if (call("duplicate_project_file", args)) say("D " + title);
  }

  void run() {
    for (;;) {
      switch (rng() % 9) {
        case 0:
          insert_scene();
          break;
        case 1:
          reorder_scenes();
          break;
        case 2:
          (void)add_character();
          break;
        case 3:
          add_costume();
          break;
        case 4:
          assign_costume();
          break;
        case 5:
          set_zoom();
          break;
        case 6:
          rename_project();
          break;
        case 7:
          duplicate_project();
          break;
        default:
          set_pdf_folder();
          break;
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <project file> <settings folder> <seed>\n", argv[0]);
    return 2;
  }
  Driver driver{argv[1], qm::Application{argv[2], [](const std::string&) { return std::nullopt; }},
                {},      std::mt19937_64(std::stoull(argv[3])),
                {},      {},
                0};
  if (!driver.call("open_project", {{"path", argv[1]}})) return 1;
  if (auto listed = driver.call("list_scenes", qm::Json::object())) {
    for (const auto& s : *listed) driver.scenes.push_back(s["id"].get<std::int64_t>());
  }
  // No command lists every costume; the earlier runs' ones are read directly.
  if (auto conn = qm::db::open_plain_connection(argv[1]); conn.ok()) {
    auto rows = qm::db::query_all(conn.value(), "SELECT id, character_id FROM costume", [](qm::db::RowReader& r) {
      const auto id = r.integer();
      return std::pair{id, r.integer()};
    });
    if (rows.ok()) driver.costumes = std::move(rows).value();
  }
  Driver::say("O");
  driver.run();
}
