// Kills the crash driver with SIGKILL at random moments, many times, on one
// project and one settings folder. After every kill: the project is one file,
// named in the recent list (the dashboard finds it), under its last
// acknowledged title or the one in flight; it passes SQLite's integrity
// check, and every row whose write was acknowledged is there; settings.json
// reads and holds the last acknowledged value or the one in flight; the
// latest acknowledged duplicate is whole and holds every row acknowledged
// before it began. At the end one more settings change and one more duplicate
// must leave no temporary file.
// Usage: crash_loop <driver> <kills> [seed]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "commands/settings/settings_records.h"
#include "core/dispatch.h"
#include "db/db_state.h"
#include "db/open_project_db.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A settings value: the one the file must hold, and the one that may have
// landed instead because its write was cut short.
struct Expected {
  std::optional<std::string> settled;
  std::optional<std::string> in_flight;
  bool allows(const std::optional<std::string>& v) const { return v == settled || (in_flight && v == in_flight); }
};

struct Acknowledged {
  std::set<std::int64_t> scenes, characters, costumes;
  std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t>> assignments;
  Expected zoom, pdf;
  Expected title{"Crash", std::nullopt}, copy_title;
  // The scenes that the latest duplicate must hold, and those of the one in flight.
  std::set<std::int64_t> copy_scenes, copy_scenes_in_flight;
  std::uint64_t writes = 0, renames = 0, duplicates = 0;

  void take(const std::string& line) {
    std::istringstream in(line);
    std::string tag;
    in >> tag;
    std::int64_t a = 0, b = 0, c = 0;
    std::string value;
    if (tag == "Z?" || tag == "P?") {
      in >> value;
      (tag == "Z?" ? zoom : pdf).in_flight = value;
      return;
    }
    if (tag == "N?" || tag == "N" || tag == "D?" || tag == "D") {
      std::getline(in >> std::ws, value);
      Expected& e = tag[0] == 'N' ? title : copy_title;
      if (tag.size() == 2) {
        e.in_flight = value;
        if (tag == "D?") copy_scenes_in_flight = scenes;
        return;
      }
      e.settled = value;
      e.in_flight.reset();
      if (tag == "D") copy_scenes = copy_scenes_in_flight;
      ++(tag == "N" ? renames : duplicates);
      ++writes;
      return;
    }
    if (tag == "O") return;
    ++writes;
    if (tag == "S" && in >> a) scenes.insert(a);
    if (tag == "C" && in >> a) characters.insert(a);
    if (tag == "K" && in >> a >> b) costumes.insert(a);
    if (tag == "A" && in >> a >> b >> c) assignments.emplace(a, b, c);
    if ((tag == "Z" || tag == "P") && in >> value) {
      Expected& e = tag == "Z" ? zoom : pdf;
      e.settled = value;
      e.in_flight.reset();
    }
  }
};

struct Figures {
  std::uint64_t kills = 0, lost_rows = 0, torn_settings = 0, wrong_settings = 0, damaged_projects = 0;
  std::uint64_t projects_not_one_file = 0, projects_not_listed = 0, wrong_titles = 0;
  std::uint64_t damaged_copies = 0, rows_missing_from_copies = 0;
  std::uint64_t kills_leaving_temporaries = 0, temporaries_left = 0;
  bool failed() const {
    return lost_rows > 0 || damaged_projects > 0 || projects_not_one_file > 0 || projects_not_listed > 0 ||
           wrong_titles > 0 || damaged_copies > 0 || rows_missing_from_copies > 0;
  }
};

// Starts the driver with its output on a pipe, lets it write for `run_for`
// (counted from its start, or from the moment the project is open), kills it,
// and returns every line it printed.
std::vector<std::string> run_and_kill(const std::string& driver, const std::vector<std::string>& args,
                                      Clock::duration run_for, bool from_start) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<std::string> argv_text{driver};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, driver.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  char buf[4096];
  // Until the project is open the clock only runs for kills during start-up.
  auto deadline = Clock::now() + (from_start ? run_for : std::chrono::seconds(60));
  bool open = rc == 0;
  bool ready = from_start;
  while (open && Clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(left, 0))) <= 0) continue;
    const ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n <= 0)
      open = false;
    else
      text.append(buf, static_cast<std::size_t>(n));
    if (!ready && text.starts_with("O\n")) {
      ready = true;
      deadline = Clock::now() + run_for;
    }
  }
  if (rc == 0) {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  // What the driver printed before it died was acknowledged.
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A line cut by the kill has no line break and is not an acknowledgement.
  for (std::string line; std::getline(in, line);) {
    if (!in.eof()) lines.push_back(line);
  }
  return lines;
}

template <class T>
std::set<T> read_set(const qm::db::Connection& conn, const char* sql) {
  std::set<T> out;
  auto rows = qm::db::query_all(conn, sql, [](qm::db::RowReader& r) {
    if constexpr (std::is_same_v<T, std::int64_t>) {
      return r.integer();
    } else {
      auto a = r.integer();
      auto b = r.integer();
      return T{a, b, r.integer()};
    }
  });
  if (rows.ok()) out.insert(rows.value().begin(), rows.value().end());
  return out;
}

template <class T>
std::uint64_t missing(const std::set<T>& acknowledged, const std::set<T>& stored) {
  std::uint64_t n = 0;
  for (const auto& v : acknowledged) n += stored.count(v) == 0 ? 1 : 0;
  return n;
}

std::optional<std::string> zoom_text(const std::optional<double>& zoom) {
  if (!zoom) return std::nullopt;
  return std::to_string(static_cast<long>(*zoom * 100.0 + 0.5));
}

// Temporary files of settings.json in its folder, and of copies (with their
// journals) in the project's.
std::uint64_t count_temporaries(const fs::path& settings_dir, const fs::path& project_dir) {
  std::uint64_t n = 0;
  for (const auto& e : fs::directory_iterator(settings_dir)) {
    const std::string name = e.path().filename().string();
    n += name.starts_with("settings.json.") && name.ends_with(".tmp") ? 1 : 0;
  }
  for (const auto& e : fs::directory_iterator(project_dir)) {
    const std::string name = e.path().filename().string();
    n += name.starts_with("copy.db.") && (name.ends_with(".tmp") || name.ends_with(".tmp-journal")) ? 1 : 0;
  }
  return n;
}

// The project files in the folder: every ".db" but the copy.
std::vector<fs::path> project_files(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() == ".db" && e.path().filename() != "copy.db") out.push_back(e.path());
  }
  return out;
}

std::optional<std::string> stored_title(const qm::db::Connection& conn) {
  auto title = qm::db::query_one(conn, "SELECT value FROM project_meta WHERE key = 'title'",
                                 [](qm::db::RowReader& r) { return r.text(); });
  if (!title.ok()) return std::nullopt;
  return title.value();
}

bool sound(const qm::db::Connection& conn) {
  auto verdict = qm::db::query_all(conn, "PRAGMA integrity_check", [](qm::db::RowReader& r) { return r.text(); });
  return verdict.ok() && verdict.value() == std::vector<std::string>{"ok"};
}

// After a check the file's value is the one that holds, whichever it was.
void settle(Expected& e, const std::optional<std::string>& value) {
  e.settled = value;
  e.in_flight.reset();
}

// Checks the latest duplicate, when one was acknowledged.
void check_copy(const fs::path& dir, Acknowledged& acks, Figures& f) {
  const fs::path copy = dir / "copy.db";
  if (!acks.copy_title.settled && !fs::exists(copy)) return;
  auto conn = qm::db::open_plain_connection(copy.string());
  if (!conn.ok() || !sound(conn.value())) {
    ++f.damaged_copies;
    return;
  }
  const auto title = stored_title(conn.value());
  if (!acks.copy_title.allows(title)) ++f.wrong_titles;
  const bool new_copy = acks.copy_title.in_flight && title == acks.copy_title.in_flight;
  if (new_copy) acks.copy_scenes = acks.copy_scenes_in_flight;
  settle(acks.copy_title, title);
  f.rows_missing_from_copies += missing(acks.copy_scenes, read_set<std::int64_t>(conn.value(), "SELECT id FROM scene"));
}

// Checks every file after a kill; gives where the project lies now.
fs::path check(const fs::path& project, const fs::path& settings_dir, Acknowledged& acks, Figures& f) {
  const auto files = project_files(project.parent_path());
  if (files.size() != 1) {
    ++f.projects_not_one_file;
    return project;
  }
  const fs::path found = files.front();
  auto conn = qm::db::open_plain_connection(found.string());
  if (!conn.ok()) {
    ++f.damaged_projects;
    return found;
  }
  if (!sound(conn.value())) ++f.damaged_projects;
  f.lost_rows = missing(acks.scenes, read_set<std::int64_t>(conn.value(), "SELECT id FROM scene")) +
                missing(acks.characters, read_set<std::int64_t>(conn.value(), "SELECT id FROM character")) +
                missing(acks.costumes, read_set<std::int64_t>(conn.value(), "SELECT id FROM costume")) +
                missing(acks.assignments,
                        read_set<std::tuple<std::int64_t, std::int64_t, std::int64_t>>(
                            conn.value(), "SELECT scene_id, character_id, costume_id FROM scene_character_costume"));
  const auto title = stored_title(conn.value());
  if (!acks.title.allows(title)) ++f.wrong_titles;
  settle(acks.title, title);
  check_copy(project.parent_path(), acks, f);

  std::ifstream in(settings_dir / "settings.json", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  auto settings = qm::parse_settings_text(text.str());
  if (!settings.ok()) {
    ++f.torn_settings;
    return found;
  }
  const auto& recent = settings.value().recent_projects;
  if (std::none_of(recent.begin(), recent.end(), [&](const auto& e) { return e.path == found.string(); })) {
    ++f.projects_not_listed;
  }
  if (!acks.zoom.allows(zoom_text(settings.value().ui_zoom)) || !acks.pdf.allows(settings.value().pdf_export_path)) {
    ++f.wrong_settings;
  }
  settle(acks.zoom, zoom_text(settings.value().ui_zoom));
  settle(acks.pdf, settings.value().pdf_export_path);
  f.kills_leaving_temporaries += count_temporaries(settings_dir, project.parent_path()) > 0 ? 1 : 0;
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <driver> <kills> [seed]\n", argv[0]);
    return 2;
  }
  const std::string driver = fs::absolute(argv[1]).string();
  const int kills = std::stoi(argv[2]);
  const std::uint64_t seed = argc > 3 ? std::stoull(argv[3]) : std::random_device{}();
  const fs::path dir = fs::temp_directory_path() / ("qm-crash-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path project = dir / "project.db";
  const fs::path settings_dir = dir / "config";
  qm::Application app{settings_dir, [](const std::string&) { return std::nullopt; }};
  {
    qm::DbState db;
    auto made = qm::dispatch_command(
        qm::CommandRequest{"create_project", qm::Json{{"path", project.string()}, {"title", "Crash"}}, app, db});
    if (!made || !made->ok) return 1;
  }

  std::mt19937_64 rng(seed);
  Acknowledged acks;
  Figures f;
  const auto started = Clock::now();
  for (int i = 0; i < kills; ++i) {
    // One kill in five lands during start-up (opening records the project
    // in the settings); the others at a random moment of the writing.
    const bool during_start = rng() % 5 == 0;
    const auto run_for = std::chrono::microseconds(rng() % (during_start ? 30000 : 250000));
    for (const auto& line : run_and_kill(driver, {project.string(), settings_dir.string(), std::to_string(rng())},
                                         run_for, during_start)) {
      acks.take(line);
    }
    ++f.kills;
    project = check(project, settings_dir, acks, f);
    if (f.failed()) break;
  }
  {
    // Each clears what killed writers of its kind left behind.
    qm::DbState db;
    (void)qm::dispatch_command(qm::CommandRequest{"set_ui_zoom", qm::Json{{"zoom", 1.0}}, app, db});
    const qm::Json copy = {
        {"srcPath", project.string()}, {"dstPath", (dir / "copy.db").string()}, {"newTitle", "Last"}};
    (void)qm::dispatch_command(qm::CommandRequest{"duplicate_project_file", copy, app, db});
  }
  f.temporaries_left = count_temporaries(settings_dir, dir);
  const auto seconds = std::chrono::duration<double>(Clock::now() - started).count();

  using ull = unsigned long long;
  std::printf(
      "crash loop (seed %llu): %llu kills in %.1f s, %llu acknowledged writes (%zu scenes, %zu characters, "
      "%zu costumes, %zu assignments, %llu renames, %llu duplicates), lost rows %llu, damaged projects %llu, "
      "projects not one file %llu, projects missing from the recent list %llu, wrong titles %llu, "
      "damaged copies %llu, rows missing from copies %llu, unreadable settings %llu, "
      "settings neither old nor new %llu, kills that left a temporary file %llu, "
      "temporary files left at the end %llu\n",
      static_cast<ull>(seed), static_cast<ull>(f.kills), seconds, static_cast<ull>(acks.writes), acks.scenes.size(),
      acks.characters.size(), acks.costumes.size(), acks.assignments.size(), static_cast<ull>(acks.renames),
      static_cast<ull>(acks.duplicates), static_cast<ull>(f.lost_rows), static_cast<ull>(f.damaged_projects),
      static_cast<ull>(f.projects_not_one_file), static_cast<ull>(f.projects_not_listed),
      static_cast<ull>(f.wrong_titles), static_cast<ull>(f.damaged_copies),
      static_cast<ull>(f.rows_missing_from_copies), static_cast<ull>(f.torn_settings),
      static_cast<ull>(f.wrong_settings), static_cast<ull>(f.kills_leaving_temporaries),
      static_cast<ull>(f.temporaries_left));
  const bool sound =
      acks.writes > 0 && !f.failed() && f.torn_settings == 0 && f.wrong_settings == 0 && f.temporaries_left == 0;
  std::error_code ec;
  if (sound)
    fs::remove_all(dir, ec);
  else
    std::printf("files kept in %s\n", dir.c_str());
  return sound ? 0 : 1;
}
