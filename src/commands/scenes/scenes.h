#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/input_records.h"
#include "core/records.h"
#include "core/records_json.h"
#include "db/sqlite.h"

namespace qm {

// The scene commands' bodies, each on the open connection under the lock.
// Written straight from the statement, as are the other long lists.
Result<JsonText> list_scenes(const db::Connection& conn);
Result<Scene> get_scene(const db::Connection& conn, std::int64_t id);
Result<Scene> insert_scene_after(const db::Connection& conn, std::optional<std::int64_t> after_id);
Result<Scene> update_scene(const db::Connection& conn, const SceneInput& input, std::int64_t id);
Status delete_scene(const db::Connection& conn, std::int64_t id);
Status reorder_scenes(const db::Connection& conn, const std::vector<std::int64_t>& ids);
Status assign_scene_to_story_day(const db::Connection& conn, std::int64_t scene_id,
                                 std::optional<std::int64_t> story_day_id);

// One scene by id, read as db::record_from_row<Scene> reads it; the no-row error when absent.
Result<Scene> read_scene(const db::Connection& conn, std::int64_t id);

}  // namespace qm
