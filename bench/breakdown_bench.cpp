// Times the breakdown commands on a season-sized project, each through the
// dispatch with JSON text in and out, and beside it the same SQL run bare
// through the SQLite C API on the same file, so our own layers show as a ratio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "commands/characters/character_row.h"
#include "commands/characters/history_queries.h"
#include "commands/costumes/costume_row.h"
#include "commands/locations/location_row.h"
#include "commands/scenes/scene_row.h"
#include "core/dispatch.h"
#include "core/envelope.h"
#include "core/reply_memory.h"
#include "db/db_state.h"
#include "db/open_project_db.h"

namespace {

constexpr int kSeasonScenes = 5000;
// Used with the scene count as a ratio, so a season of another size keeps about the same number of
// scenes per day.
constexpr int kSeasonStoryDays = 300;
constexpr int kEpisodes = 10;
constexpr int kCharacters = 400;
constexpr int kCastPerScene = 5;  // 25,000 cast rows
// Must stay at three times kCharacters or more: generate assigns costume ids up to c + 800, which
// is 1200 for character 400.
constexpr int kCostumes = 1500;
// These go to the first characters of a scene's cast, so the number cannot usefully exceed
// kCastPerScene.
constexpr int kAssignedPerScene = 2;  // 10,000 costume assignments
constexpr int kLocations = 200;
constexpr int kDetailsPerLocation = 4;  // 800 details

// ---- the bare side: the C API with RAII handles ----

struct DbCloser {
  // The v2 close accepts a connection that still has statements open and frees it once the last of
  // them is finalized, so the order in which the handles go out of scope does not matter here.
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using RawDb = std::unique_ptr<sqlite3, DbCloser>;
struct StmtFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using RawStmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Compiles one statement and hands its ownership to the caller. On failure SQLite leaves the
// handle null, so there is nothing to finalize before the throw. The SQL goes into the message
// because many statements pass through here.
RawStmt prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string("prepare: ") + sqlite3_errmsg(db) + " in " + sql);
  }
  return RawStmt(raw);
}

// For SQL that has no parameters and whose rows, if it has some, are not wanted.
void exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    // The message belongs to SQLite's allocator, so it is copied before it is freed. The pointer
    // can still be null after an error, hence the "?".
    std::string text = err ? err : "?";
    sqlite3_free(err);
    throw std::runtime_error("exec: " + text + " in " + sql);
  }
}

// Steps to the end and reads every column as its kind, as a row reader would,
// without building records.
std::size_t read_columns(sqlite3_stmt* stmt, int from, int to) {
  // The sum has no meaning of its own. It gives every read a visible result, which the benchmarks
  // pass to DoNotOptimize so that the work is not dropped.
  std::size_t sink = 0;
  // The range is half open: from 0 to 1 reads the first column alone, which co_characters relies
  // on.
  for (int c = from; c < to; ++c) {
    switch (sqlite3_column_type(stmt, c)) {
      case SQLITE_INTEGER:
        sink += static_cast<std::size_t>(sqlite3_column_int64(stmt, c));
        break;
      case SQLITE_TEXT:
        // The text is fetched before its length, so that the byte count is that of the UTF-8 form
        // just produced.
        sqlite3_column_text(stmt, c);
        sink += static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
        break;
      default:
        break;
    }
  }
  return sink;
}

// Tells a finished statement from a failed one: a stepping loop also ends on a busy database or a
// broken constraint. The connection is taken from the statement, so callers need not pass it.
void check_done(sqlite3_stmt* stmt, int rc) {
  if (rc != SQLITE_DONE) throw std::runtime_error(std::string("step: ") + sqlite3_errmsg(sqlite3_db_handle(stmt)));
}

// Also serves statements that return no rows: an INSERT does its whole work in the first step and
// gives 0. The statement is left unreset, so a caller that wants to run it again must reset it
// first.
std::size_t drain(sqlite3_stmt* stmt) {
  std::size_t sink = 0;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) sink += read_columns(stmt, 0, sqlite3_column_count(stmt));
  check_done(stmt, rc);
  return sink;
}

// Compiles, binds, runs and finalizes on each call, so the cost of preparing the SQL is part of a
// bare timing. The parameters are integers only, and params[0] goes to ?1 because SQLite numbers
// them from one.
std::size_t run(sqlite3* db, const std::string& sql, const std::vector<std::int64_t>& params = {}) {
  RawStmt stmt = prepare(db, sql);
  for (std::size_t i = 0; i < params.size(); ++i) sqlite3_bind_int64(stmt.get(), static_cast<int>(i + 1), params[i]);
  return drain(stmt.get());
}

// Reads the first column of the first row and drops the rest when the statement is finalized. No
// row is an error, while a NULL value comes back as 0.
std::int64_t scalar(sqlite3* db, const std::string& sql, const std::vector<std::int64_t>& params = {}) {
  RawStmt stmt = prepare(db, sql);
  for (std::size_t i = 0; i < params.size(); ++i) sqlite3_bind_int64(stmt.get(), static_cast<int>(i + 1), params[i]);
  if (sqlite3_step(stmt.get()) != SQLITE_ROW) throw std::runtime_error("no row: " + sql);
  return sqlite3_column_int64(stmt.get(), 0);
}

// ---- the season ----

// The scene count can be set (--scenes=N); story days follow it, one per
// about 17 scenes, and everything else stays at season size.
struct SeasonSize {
  int scenes = kSeasonScenes;
  // 5000 scenes give 300 days and 1000 give 60. Ten scenes would give 3000 / 5000 = 0, which the
  // lower bound lifts to one day.
  int story_days() const { return std::max(1, scenes * kSeasonStoryDays / kSeasonScenes); }
};

// Holds the same file open twice: through state for the dispatch side and through raw for the bare
// side. Members are destroyed in reverse order, so raw closes before state does.
struct Season {
  SeasonSize size;
  // Set only for a temporary season. With a kept one it stays empty, and main must not remove it.
  std::filesystem::path dir;
  bool keep = false;  // the file is left in place for the page benchmark or a person
  std::string path;
  qm::Application app{"/nonexistent"};
  qm::DbState state;
  RawDb raw;
  std::vector<std::int64_t> scene_ids;  // in list order
  std::int64_t busiest_character = 0;
  std::int64_t first_scene = 0;
  std::int64_t edited_scene = 0;
  // Built once in open_season, since it lists every scene id. Each call still parses it, as part
  // of the timed work.
  std::string reorder_args;
};

// Points at main's local season without owning it. The bare functions receive only a connection,
// so they find the ids they need here, and call finds the application and the state.
Season* g_season = nullptr;

// Fills empty tables and counts on their ids starting at 1 and rising by one, because later
// inserts compute the ids of locations, details, characters and costumes instead of reading them
// back.
void generate(sqlite3* db, const SeasonSize& size) {
  const int scenes = size.scenes;
  const int story_days = size.story_days();
  // The lower bound keeps the divisions below from dividing by zero when there are fewer scenes
  // than episodes.
  const int per_episode = std::max(1, scenes / kEpisodes);
  // One transaction around all the inserts spares a commit to disk for each row.
  exec(db, "BEGIN");
  {
    RawStmt day = prepare(db, "INSERT INTO story_day (day_number, title) VALUES (?1, 'Day ' || ?1)");
    for (int d = 1; d <= story_days; ++d) {
      sqlite3_bind_int(day.get(), 1, d);
      drain(day.get());
      // A statement that has been stepped must be reset before it takes new values. The reset
      // keeps the old bindings, so each round has to bind every parameter that changes.
      sqlite3_reset(day.get());
    }
    RawStmt loc = prepare(db, "INSERT INTO location (name, sort_position) VALUES ('Location ' || ?1, ?1 * 10)");
    RawStmt det = prepare(
        db, "INSERT INTO location_detail (location_id, name, sort_position) VALUES (?1, 'Detail ' || ?2, ?2 * 10)");
    for (int l = 1; l <= kLocations; ++l) {
      sqlite3_bind_int(loc.get(), 1, l);
      drain(loc.get());
      sqlite3_reset(loc.get());
      for (int k = 1; k <= kDetailsPerLocation; ++k) {
        sqlite3_bind_int(det.get(), 1, l);
        sqlite3_bind_int(det.get(), 2, k);
        drain(det.get());
        sqlite3_reset(det.get());
      }
    }
    static const char* const types[] = {"principal", "extra", "stunt", "double", "stuntdouble"};
    RawStmt chr = prepare(db,
                          "INSERT INTO character (role_number, character_name, actor_name, \"type\", quantity, "
                          "sort_position) VALUES (?1, 'Character ' || ?2, 'Actor ' || ?2, ?3, 1, ?2 * 10)");
    for (int c = 1; c <= kCharacters; ++c) {
      // 150 principals, 150 extras, then 40 stunts, 30 doubles, 30 stunt doubles.
      const int t = c <= 150 ? 0 : c <= 300 ? 1 : c <= 340 ? 2 : c <= 370 ? 3 : 4;
      // Every seventh character has an empty role number, 57 of the 400, so the data has blank
      // values too.
      const std::string role = (c % 7 == 0) ? "" : std::to_string(c);
      // SQLITE_TRANSIENT makes SQLite copy the text, since role ends with this round while the
      // binding stays on the statement. The literals bound as SQLITE_STATIC live as long as the
      // program and need no copy.
      sqlite3_bind_text(chr.get(), 1, role.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(chr.get(), 2, c);
      sqlite3_bind_text(chr.get(), 3, types[t], -1, SQLITE_STATIC);
      drain(chr.get());
      sqlite3_reset(chr.get());
    }
    RawStmt costume =
        prepare(db, "INSERT INTO costume (character_id, name, description) VALUES (?1, 'Costume ' || ?2, 'wool')");
    for (int k = 0; k < kCostumes; ++k) {
      // Goes round the characters in turn. 1500 costumes over 400 characters give the first 300
      // four each and the last 100 three each.
      sqlite3_bind_int(costume.get(), 1, k % kCharacters + 1);
      sqlite3_bind_int(costume.get(), 2, k + 1);
      drain(costume.get());
      sqlite3_reset(costume.get());
    }
    static const char* const int_ext[] = {"INT", "EXT", "INT/EXT"};
    static const char* const tod[] = {"DAY", "NIGHT", "MORNING", "EVENING"};
    RawStmt scene = prepare(db,
                            "INSERT INTO scene (scene_number, story_day_id, position, title, synopsis, location_id, "
                            "location_detail_id, int_ext, time_of_day, page_count, episode) "
                            "VALUES (?1, ?2, ?3, 'Scene ' || ?1, 'Something happens in scene ' || ?1, ?4, ?5, ?6, ?7, "
                            "'1 2/8', ?8)");
    RawStmt cast = prepare(db, "INSERT INTO scene_character (scene_id, character_id, actor_notes) VALUES (?1, ?2, ?3)");
    RawStmt assign =
        prepare(db, "INSERT INTO scene_character_costume (scene_id, character_id, costume_id) VALUES (?1, ?2, ?3)");
    // The fixed seed gives the same casts on every run with the same scene count, so the timings
    // of two runs can be compared. The unsigned arithmetic wraps at 32 bits, which the language
    // defines.
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int s = 0; s < scenes; ++s) {
      // Scene numbers start again in each episode. With 500 scenes per episode, s = 1234 becomes
      // scene 235 of E3.
      const std::string number = std::to_string(s % per_episode + 1);
      const std::string episode = "E" + std::to_string(s / per_episode + 1);
      const int location = s % kLocations + 1;
      sqlite3_bind_text(scene.get(), 1, number.c_str(), -1, SQLITE_TRANSIENT);
      if (s % 50 == 49) {
        sqlite3_bind_null(scene.get(), 2);  // a few scenes without a story day
      } else {
        // Integer division spreads the scenes evenly and in order: at full size s = 0 to 16 fall
        // on day 1, s = 17 is the first of day 2, and s = 4999 would give day 300.
        sqlite3_bind_int(scene.get(), 2, s * story_days / scenes + 1);
      }
      // Steps of ten leave gaps between neighbours.
      sqlite3_bind_int(scene.get(), 3, (s + 1) * 10);
      sqlite3_bind_int(scene.get(), 4, location);
      // The id of a detail that belongs to the location just bound. For s = 205 the location is 6,
      // whose details have ids 21 to 24, and this gives 5 * 4 + 1 + 1 = 22.
      sqlite3_bind_int(scene.get(), 5, (location - 1) * kDetailsPerLocation + s % kDetailsPerLocation + 1);
      sqlite3_bind_text(scene.get(), 6, int_ext[s % 3], -1, SQLITE_STATIC);
      sqlite3_bind_text(scene.get(), 7, tod[s % 4], -1, SQLITE_STATIC);
      sqlite3_bind_text(scene.get(), 8, episode.c_str(), -1, SQLITE_TRANSIENT);
      drain(scene.get());
      sqlite3_reset(scene.get());
      // Read before the cast inserts below, which change the connection's last inserted id.
      const std::int64_t scene_id = sqlite3_last_insert_rowid(db);

      // Five distinct characters; character 1, the lead, is in two scenes of five.
      std::vector<int> chosen;
      if (s % 5 < 2) chosen.push_back(1);
      while (chosen.size() < kCastPerScene) {
        // The remainder is 0 to 399, so adding one gives a valid character id.
        const int c = static_cast<int>(next() % kCharacters) + 1;
        if (std::find(chosen.begin(), chosen.end(), c) == chosen.end()) chosen.push_back(c);
      }
      for (std::size_t i = 0; i < chosen.size(); ++i) {
        sqlite3_bind_int64(cast.get(), 1, scene_id);
        sqlite3_bind_int(cast.get(), 2, chosen[i]);
        if (i == 0) {
          sqlite3_bind_text(cast.get(), 3, "hold the letter", -1, SQLITE_STATIC);
        } else {
          // Without this the note bound for the scene's first character would carry over to the
          // others, as a reset does not clear bindings.
          sqlite3_bind_null(cast.get(), 3);
        }
        drain(cast.get());
        sqlite3_reset(cast.get());
        if (i < kAssignedPerScene) {
          // Costume k belongs to character k % 400 + 1: ids c, c + 400 and c + 800 are c's.
          sqlite3_bind_int64(assign.get(), 1, scene_id);
          sqlite3_bind_int(assign.get(), 2, chosen[i]);
          // Picks a costume the character owns. For character 57 and s = 5 it is 57 + 400 * 2 =
          // 857, made with k = 856, and 856 % 400 + 1 is 57 again.
          sqlite3_bind_int(assign.get(), 3, chosen[i] + kCharacters * (s % 3));
          drain(assign.get());
          sqlite3_reset(assign.get());
        }
      }
    }
  }
  exec(db, "COMMIT");
}

// ---- the dispatch side ----

// One call as the host's bridge makes it: parse the argument text, dispatch,
// and wrap the reply in the envelope text the page receives, so the copy and
// the memory of that wrapping are timed too.
std::size_t call(const std::string& name, const std::string& args) {
  // The argument text is parsed inside the timed call, as the page sends text and not a parsed
  // value.
  const std::string envelope = qm::run_call_envelope(name, qm::Json::parse(args), g_season->app, g_season->state);
  // Checks the start of the envelope only, so a failed command stops the benchmark instead of
  // being timed as a quick success, and the check costs almost nothing on a large reply.
  if (envelope.rfind(R"({"ok":)", 0) != 0) throw std::runtime_error(name + " failed: " + envelope);
  return envelope.size();
}

// Makes the file, fills it through the program's connection, then opens the bare one and collects
// the ids the benchmarks use. g_season must already point at s, because call reads it.
void open_season(Season& s, const std::string& keep_path) {
  s.keep = !keep_path.empty();
  if (s.keep) {
    s.path = std::filesystem::absolute(keep_path).string();
  } else {
    // The process id in the name keeps two benchmarks running at once out of each other's files.
    s.dir = std::filesystem::temp_directory_path() / ("qm-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(s.dir);
    s.path = (s.dir / "season.db").string();
  }
  // Made by the program's own command, so the file has everything opening it needs.
  call("create_project", qm::Json{{"path", s.path}, {"title", "Generated season"}}.dump());
  {
    // The lock is held for as long as the connection behind it is used, and is let go at the end
    // of this block.
    auto guard = s.state.lock();
    if (!guard.ok()) throw std::runtime_error("lock");
    generate(guard->slot()->handle(), s.size);
  }
  sqlite3* raw = nullptr;
  if (sqlite3_open_v2(s.path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    throw std::runtime_error("open raw");
  }
  s.raw.reset(raw);
  // SQLite keeps this setting per connection, not in the file, so the bare side has to ask for it
  // to do the same checking on its writes.
  exec(raw, "PRAGMA foreign_keys = ON");
  // The dispatch side has its own connection to this file, so a statement that meets its lock
  // waits up to five seconds before it fails as busy.
  sqlite3_busy_timeout(raw, 5000);

  RawStmt ids = prepare(raw, "SELECT id FROM scene ORDER BY position");
  while (sqlite3_step(ids.get()) == SQLITE_ROW) s.scene_ids.push_back(sqlite3_column_int64(ids.get(), 0));
  // Needs at least one scene, which parse_options ensures by refusing a count below 1.
  s.first_scene = s.scene_ids.front();
  s.edited_scene = s.scene_ids[s.scene_ids.size() / 2];
  // Counted from the rows rather than assumed to be the lead, so the history benchmarks use the
  // heaviest case even if generate changes.
  s.busiest_character = scalar(raw,
                               "SELECT character_id FROM scene_character GROUP BY character_id "
                               "ORDER BY COUNT(*) DESC LIMIT 1");
  qm::Json reversed = qm::Json::array();
  for (auto it = s.scene_ids.rbegin(); it != s.scene_ids.rend(); ++it) reversed.push_back(*it);
  s.reorder_args = qm::Json{{"ids", reversed}}.dump();
}

// Gives arguments with one field, such as {"characterId":1}.
std::string id_args(const char* key, std::int64_t id) {
  return qm::Json{{key, id}}.dump();
}

// Built on the first call and shared by the insert and update counterparts, which both read the
// scene back after writing it.
const std::string& scene_by_id_sql() {
  static const std::string sql = qm::scene_select() + " WHERE id = ?1";
  return sql;
}

// ---- the bare counterparts: the commands' statements, in their order ----

std::size_t bare_list_scenes(sqlite3* db) {
  return run(db, qm::scene_select() + " ORDER BY position ASC");
}

// The cast rows are ranked by a CASE because the types' own order is not alphabetical: sorted as
// text, double would come before extra and principal. Characters without a sort position go last
// within their type.
std::size_t bare_overview(sqlite3* db) {
  return run(db, qm::story_day_select() + " ORDER BY day_number") + run(db, qm::scene_select() + " ORDER BY position") +
         run(db,
             "SELECT sc.scene_id, sc.character_id FROM scene_character sc JOIN character c ON c.id = sc.character_id "
             "ORDER BY CASE c.\"type\" WHEN 'principal' THEN 1 WHEN 'extra' THEN 2 WHEN 'stunt' THEN 3 "
             "WHEN 'double' THEN 4 WHEN 'stuntdouble' THEN 5 END, c.sort_position ASC NULLS LAST");
}

// The other characters of the character's scenes; a character's own columns
// are read the first time it is met, as the command reads them.
std::size_t co_characters(sqlite3* db, std::int64_t who) {
  static const std::string sql = qm::co_characters_query();
  RawStmt stmt = prepare(db, sql.c_str());
  sqlite3_bind_int64(stmt.get(), 1, who);
  std::unordered_set<std::int64_t> seen;
  std::size_t sink = 0;
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    sink += read_columns(stmt.get(), 0, 1);
    // insert reports true only for an id not met before. A character who shares three scenes has
    // the first column read three times and its own columns once.
    if (seen.insert(sqlite3_column_int64(stmt.get(), 1)).second) {
      // The character's fields start at column 1, after the one read above, so the end of the
      // range is moved by one as well.
      sink += read_columns(stmt.get(), 1, 1 + static_cast<int>(qm::field_count<qm::Character>()));
    }
  }
  check_done(stmt.get(), rc);
  return sink;
}

std::size_t bare_history(sqlite3* db) {
  const std::int64_t who = g_season->busiest_character;
  return run(db, qm::character_select() + " WHERE id = ?1", {who}) + run(db, qm::history_story_days_query(), {who}) +
         run(db, qm::history_unassigned_scenes_query(), {who}) + co_characters(db, who);
}

std::size_t bare_all_characters(sqlite3* db) {
  return run(db, qm::character_select() + " " + qm::CHARACTER_ORDER_BY);
}

// Puts a scene right after the first one. With positions 10, 20, 30 the later two become 22 and 32
// and the new scene takes 11. Removing it afterwards does not move them back, so the gap grows by
// 2 per iteration while the order stays the same.
std::size_t bare_insert_at_start(sqlite3* db) {
  exec(db, "BEGIN DEFERRED");
  const std::int64_t base = scalar(db, "SELECT position FROM scene WHERE id = ?1", {g_season->first_scene});
  run(db, "UPDATE scene SET position = position + 2 WHERE position > ?1", {base});
  run(db, "INSERT INTO scene (scene_number, position, created_at) VALUES ('', ?1, datetime('now'))", {base + 1});
  // The last inserted id has to be taken before another insert on this connection replaces it.
  const std::size_t sink = run(db, scene_by_id_sql(), {sqlite3_last_insert_rowid(db)});
  exec(db, "COMMIT");
  return sink;
}

// Numbers the scenes 10, 20, 30 and so on from the last to the first, the same order that
// reorder_args gives the command. One statement is prepared and run again for each scene, and 5000
// scenes end at position 50000.
std::size_t bare_reorder(sqlite3* db) {
  exec(db, "BEGIN DEFERRED");
  RawStmt update = prepare(db, "UPDATE scene SET position = ?1 WHERE id = ?2");
  std::int64_t position = 0;
  const auto& ids = g_season->scene_ids;
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    sqlite3_bind_int64(update.get(), 1, position += 10);
    sqlite3_bind_int64(update.get(), 2, *it);
    drain(update.get());
    sqlite3_reset(update.get());
  }
  exec(db, "COMMIT");
  return static_cast<std::size_t>(position);
}

// Writes the same scene and values as update_args in main, so a change to one needs the same
// change in the other. There is no BEGIN, so each statement commits by itself.
std::size_t bare_update_scene(sqlite3* db) {
  RawStmt update = prepare(db,
                           "UPDATE scene SET scene_number = ?1, story_day_id = ?2, title = ?3, synopsis = ?4, "
                           "notes = ?5, location_id = ?6, location_detail_id = ?7, int_ext = ?8, time_of_day = ?9, "
                           "weather = ?10, baseline_condition = ?11, page_count = ?12, shooting_date = ?13, "
                           "episode = ?14 WHERE id = ?15");
  const char* texts[] = {"42A", nullptr, "The letter", "She reads it", "rain machine"};
  sqlite3_bind_text(update.get(), 1, texts[0], -1, SQLITE_STATIC);
  sqlite3_bind_int(update.get(), 2, 7);
  sqlite3_bind_text(update.get(), 3, texts[2], -1, SQLITE_STATIC);
  sqlite3_bind_text(update.get(), 4, texts[3], -1, SQLITE_STATIC);
  sqlite3_bind_text(update.get(), 5, texts[4], -1, SQLITE_STATIC);
  sqlite3_bind_int(update.get(), 6, 3);
  // Detail 9 is the first detail of location 3: (3 - 1) * 4 + 1.
  sqlite3_bind_int(update.get(), 7, 9);
  sqlite3_bind_text(update.get(), 8, "INT", -1, SQLITE_STATIC);
  sqlite3_bind_text(update.get(), 9, "NIGHT", -1, SQLITE_STATIC);
  sqlite3_bind_text(update.get(), 10, "RAIN", -1, SQLITE_STATIC);
  sqlite3_bind_text(update.get(), 11, "WET", -1, SQLITE_STATIC);
  sqlite3_bind_text(update.get(), 12, "2/8", -1, SQLITE_STATIC);
  sqlite3_bind_text(update.get(), 13, "2025-03-01", -1, SQLITE_STATIC);
  sqlite3_bind_text(update.get(), 14, "E5", -1, SQLITE_STATIC);
  sqlite3_bind_int64(update.get(), 15, g_season->edited_scene);
  drain(update.get());
  std::size_t sink = run(db, scene_by_id_sql(), {g_season->edited_scene});
  // The details go first, because a location is kept while a detail still points to it. The NULLs
  // are filtered out because NOT IN over a list that holds a NULL is never true, and then nothing
  // would be deleted.
  run(db,
      "DELETE FROM location_detail WHERE auto_created = 1 AND id NOT IN "
      "(SELECT location_detail_id FROM scene WHERE location_detail_id IS NOT NULL)");
  run(db,
      "DELETE FROM location WHERE auto_created = 1 AND id NOT IN "
      "(SELECT location_id FROM scene WHERE location_id IS NOT NULL) "
      "AND id NOT IN (SELECT location_id FROM location_detail)");
  return sink;
}

// Looks the names up without regard to ASCII case, the detail only within the location found.
// Location 17 has id 17 and its second detail id (17 - 1) * 4 + 2 = 66, so the result is 83.
std::size_t bare_resolve(sqlite3* db) {
  exec(db, "BEGIN DEFERRED");
  RawStmt loc = prepare(db, "SELECT id FROM location WHERE LOWER(TRIM(name)) = LOWER(?1)");
  sqlite3_bind_text(loc.get(), 1, "location 17", -1, SQLITE_STATIC);
  if (sqlite3_step(loc.get()) != SQLITE_ROW) throw std::runtime_error("no location");
  const std::int64_t id = sqlite3_column_int64(loc.get(), 0);
  RawStmt det = prepare(db, "SELECT id FROM location_detail WHERE location_id = ?1 AND LOWER(TRIM(name)) = LOWER(?2)");
  sqlite3_bind_int64(det.get(), 1, id);
  sqlite3_bind_text(det.get(), 2, "detail 2", -1, SQLITE_STATIC);
  if (sqlite3_step(det.get()) != SQLITE_ROW) throw std::runtime_error("no detail");
  const std::int64_t detail = sqlite3_column_int64(det.get(), 0);
  exec(db, "COMMIT");
  return static_cast<std::size_t>(id + detail);
}

std::size_t bare_scene_costumes(sqlite3* db) {
  return run(db, qm::costume_assignment_select() + " WHERE character_id = ?1", {g_season->busiest_character});
}

// The rest of what the character's history view asks for beside the history.
std::size_t bare_character_costumes(sqlite3* db) {
  return run(db, qm::costume_select() + " WHERE character_id = ?1 ORDER BY LOWER(name), id",
             {g_season->busiest_character});
}

std::size_t bare_locations(sqlite3* db) {
  return run(db, qm::location_select() + " ORDER BY " + qm::LOCATION_LIST_ORDER);
}

std::size_t bare_all_location_details(sqlite3* db) {
  return run(db, qm::location_detail_select() + " ORDER BY location_id, " + qm::LOCATION_LIST_ORDER);
}

std::size_t bare_project_settings(sqlite3* db) {
  return run(db, "SELECT settings_json FROM project_settings WHERE id = 1");
}

// A connection of its own to the season with the foreign keys on, then the
// title and the version, as the least an open must do before it replies.
std::size_t bare_open_project(sqlite3*) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(g_season->path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  // Takes ownership before the result is checked, since SQLite usually hands out a handle even
  // when the open fails, and that handle must be closed too.
  RawDb db(raw);
  if (rc != SQLITE_OK) throw std::runtime_error("open raw");
  exec(raw, "PRAGMA foreign_keys = ON");
  return run(raw, "SELECT value FROM project_meta WHERE key = 'title'") +
         run(raw, "SELECT value FROM project_meta WHERE key = 'schema_version'");
}

// Takes away the scene that an insert benchmark added, outside the timing.
void drop_newest_scene(benchmark::State& st) {
  // Both sides call this inside their loop, so every iteration starts with the same number of
  // scenes. The new scene is found by its id, the highest in the table.
  st.PauseTiming();
  exec(g_season->raw.get(), "DELETE FROM scene WHERE id = (SELECT MAX(id) FROM scene)");
  st.ResumeTiming();
}

// Collects each benchmark's time to print the dispatch/bare ratios at the end:
// the median of the repetitions when there are several, else the one run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Plain text: the output usually goes to a file or a closing note.
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  // The library calls this with one batch of results after another. The base class prints its
  // usual table first, then the times are stored by name until print_ratios.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs) {
      if (r.error_occurred) continue;
      // Without the repetition and aggregate parts of the name: "list_scenes/dispatch".
      Times& t = times_[r.run_name.function_name];
      // Single runs and the library's own median are kept apart, because with repetitions the
      // reports can hold both, and median_of prefers the latter.
      if (r.run_type == Run::RT_Iteration) t.runs.push_back(r.GetAdjustedRealTime());
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") t.median = r.GetAdjustedRealTime();
    }
  }
  bool any() const { return !times_.empty(); }
  // Prints in the order of the given list. A command lacking either time, because it was filtered
  // out or not registered, is shown as skipped. A dispatch of 6 ms against 4 ms bare gives a ratio
  // of 1.50.
  void print_ratios(const std::vector<std::string>& commands) const {
    std::printf("\n%-32s %14s %14s %8s\n", "command", "dispatch (ms)", "bare SQL (ms)", "ratio");
    for (const auto& c : commands) {
      const auto d = median_of(c + "/dispatch");
      const auto b = median_of(c + "/bare");
      if (!d || !b) {
        std::printf("%-32s %14s\n", c.c_str(), "skipped");
        continue;
      }
      std::printf("%-32s %14.3f %14.3f %8.2f\n", c.c_str(), *d, *b, *d / *b);
    }
  }

 private:
  struct Times {
    std::vector<double> runs;
    std::optional<double> median;
  };
  std::optional<double> median_of(const std::string& name) const {
    const auto it = times_.find(name);
    if (it == times_.end()) return std::nullopt;
    if (it->second.median) return it->second.median;
    std::vector<double> runs = it->second.runs;
    if (runs.empty()) return std::nullopt;
    std::sort(runs.begin(), runs.end());
    const std::size_t mid = runs.size() / 2;
    // An even number of runs takes the mean of the middle two: 1, 2, 3 and 4 ms give 2.5 ms.
    return runs.size() % 2 == 1 ? runs[mid] : (runs[mid - 1] + runs[mid]) / 2;
  }
  std::map<std::string, Times> times_;
};

// Our own flags, left in argv by benchmark::Initialize:
//   --scenes=N          the season's scene count (default 5000)
//   --keep-season=PATH  writes the season to PATH and leaves it there, openable
//                       in the program (with --benchmark_list_tests=true only
//                       the file is made)
struct Options {
  SeasonSize size;
  std::string keep_path;
};

// Must run after benchmark::Initialize has taken its own flags out of argv, since an argument not
// known here gives no options and main then prints the usage.
std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--scenes=")) {
      // atoi gives 0 for text that does not start with a number, so such a value is refused by the
      // same test as zero and negative counts.
      const int n = std::atoi(argv[i] + std::string_view("--scenes=").size());
      if (n < 1) return std::nullopt;
      options.size.scenes = n;
    } else if (arg.starts_with("--keep-season=") && arg.size() > std::string_view("--keep-season=").size()) {
      // A flag with nothing after the equals sign does not get here and is refused, so an empty
      // keep_path means that no file is to be kept.
      options.keep_path = std::string(arg.substr(std::string_view("--keep-season=").size()));
    } else {
      return std::nullopt;
    }
  }
  return options;
}

bool in_index(std::string_view name) {
  for (const auto& e : qm::command_index()) {
    if (e.name == name) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // As the program does, so the replies' memory is measured as it behaves there.
  qm::keep_reply_memory();
  benchmark::Initialize(&argc, argv);
  const auto options = parse_options(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: %s [--scenes=N] [--keep-season=PATH] [benchmark flags]\n", argv[0]);
    return 2;
  }
  Season season;
  season.size = options->size;
  // Has to come before open_season, whose first step is a command sent through call.
  g_season = &season;
  try {
    open_season(season, options->keep_path);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "could not build the season: %s\n", e.what());
    return 1;
  }
  std::printf(
      "season: %d scenes, %d story days, %d episodes, %d characters, %lld cast rows, %d costumes, "
      "%lld assignments, %d locations, %d details; busiest character %lld in %lld scenes\n",
      season.size.scenes, season.size.story_days(), kEpisodes, kCharacters,
      static_cast<long long>(scalar(season.raw.get(), "SELECT COUNT(*) FROM scene_character")), kCostumes,
      static_cast<long long>(scalar(season.raw.get(), "SELECT COUNT(*) FROM scene_character_costume")), kLocations,
      kLocations * kDetailsPerLocation, static_cast<long long>(season.busiest_character),
      static_cast<long long>(scalar(season.raw.get(), "SELECT COUNT(*) FROM scene_character WHERE character_id = ?1",
                                    {season.busiest_character})));

  // The arguments are made once, before a benchmark starts, so building them is not timed.
  const std::string who = id_args("characterId", season.busiest_character);
  const std::string after_first = id_args("afterId", season.first_scene);
  const std::string update_args = qm::Json{
      {"input",
       {{"id", season.edited_scene},
        {"scene_number", "42A"},
        {"story_day_id", 7},
        {"title", "The letter"},
        {"synopsis", "She reads it"},
        {"notes", "rain machine"},
        {"location_id", 3},
        {"location_detail_id", 9},
        {"int_ext", "INT"},
        {"time_of_day", "NIGHT"},
        {"weather", "RAIN"},
        {"baseline_condition", "WET"},
        {"page_count", "2/8"},
        {"shooting_date", "2025-03-01"},
        {"episode", " E5 "}}}}.dump();
  // The spaces and the small letters make the command tidy up the name, while bare_resolve binds
  // it already trimmed.
  const std::string resolve_args = R"({"name": " location 17 ", "detailName": "detail 2"})";
  // Opening the project that is open: a second connection is opened and
  // migrated, then takes the first one's place.
  const std::string open_args = qm::Json{{"path", season.path}}.dump();

  // One row of the table below: the command with its arguments, the bare function timed beside it,
  // and whether an iteration leaves a new scene that must be taken away.
  struct Pair {
    std::string command;
    std::string args;
    std::size_t (*bare)(sqlite3*);
    bool adds_scene;
  };
  // The benchmarks normally run in this order and share one season, so each row finds the changes
  // of those before it. The inserts, for example, run before the scenes are reversed.
  const std::vector<Pair> pairs = {
      {"list_scenes", "{}", bare_list_scenes, false},
      {"get_project_overview", "{}", bare_overview, false},
      {"get_character_quillamore", who, bare_history, false},
      {"list_all_characters", "{}", bare_all_characters, false},
      {"insert_scene_after", after_first, bare_insert_at_start, true},
      {"reorder_scenes", season.reorder_args, bare_reorder, false},
      {"update_scene", update_args, bare_update_scene, false},
      {"resolve_scene_location", resolve_args, bare_resolve, false},
      {"list_character_scene_costumes", who, bare_scene_costumes, false},
      {"list_character_costumes", who, bare_character_costumes, false},
      {"list_locations", "{}", bare_locations, false},
      {"list_all_location_details", "{}", bare_all_location_details, false},
      {"get_project_settings", "{}", bare_project_settings, false},
      {"open_project", open_args, bare_open_project, false},
  };
  std::vector<std::string> commands;
  for (const auto& p : pairs) {
    // Added before the index check, so a command that is left out still has its line in the final
    // table.
    commands.push_back(p.command);
    if (!in_index(p.command)) {
      std::printf("%s: not in the command index, skipped\n", p.command.c_str());
      continue;
    }
    benchmark::RegisterBenchmark((p.command + "/dispatch").c_str(), [p](benchmark::State& st) {
      std::size_t bytes = 0;
      for (auto _ : st) {
        // The length of the reply is enough to keep the call from being optimized away, and it
        // becomes the reply_bytes counter after the loop.
        benchmark::DoNotOptimize(bytes = call(p.command, p.args));
        if (p.adds_scene) drop_newest_scene(st);
      }
      st.counters["reply_bytes"] = static_cast<double>(bytes);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((p.command + "/bare").c_str(), [p](benchmark::State& st) {
      for (auto _ : st) {
        benchmark::DoNotOptimize(p.bare(g_season->raw.get()));
        if (p.adds_scene) drop_newest_scene(st);
      }
    })->Unit(benchmark::kMillisecond);
  }

  RatioReporter reporter;
  try {
    // An exception from call or from a bare function comes up to here and ends the whole run, so
    // no ratios are printed from a partial set.
    benchmark::RunSpecifiedBenchmarks(&reporter);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    return 1;
  }
  // Nothing was timed when the tests were only listed, and then no empty table is printed.
  if (reporter.any()) reporter.print_ratios(commands);
  benchmark::Shutdown();

  // Both connections are closed before the directory is removed, the program's own one under its
  // lock.
  season.raw.reset();
  {
    auto guard = season.state.lock();
    if (guard.ok()) guard->slot().reset();
  }
  if (season.keep) {
    std::printf("season kept at %s\n", season.path.c_str());
  } else {
    // With an error code remove_all does not throw, so a directory that cannot be removed does not
    // turn a finished run into a failure.
    std::error_code ec;
    std::filesystem::remove_all(season.dir, ec);
  }
  return 0;
}
