/*
 * Declares the functions behind the costume commands, covering both the costumes themselves and
 * their use in scenes. Each takes the open connection and reports failure through its Result or
 * Status. An assignment is named by scene and costume throughout, never by character.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/input_records.h"
#include "core/records.h"
#include "core/records_json.h"
#include "db/sqlite.h"

namespace qm {

// The wardrobe and costume-assignment commands' bodies, on the open connection.
Result<std::vector<Costume>> list_character_costumes(const db::Connection& conn, std::int64_t character_id);
Result<Costume> upsert_costume(const db::Connection& conn, const CostumeInput& input);
Status delete_costume(const db::Connection& conn, std::int64_t id);
Result<JsonText> list_character_scene_costumes(const db::Connection& conn, std::int64_t character_id);
Result<std::vector<SceneCostume>> list_scene_costumes(const db::Connection& conn, std::int64_t scene_id);
Result<std::vector<CostumeScene>> list_costume_scenes(const db::Connection& conn, std::int64_t costume_id);
// The costume's character must already be in the scene, or the call fails with a validation error.
// Any costume that character wore there is replaced.
Status set_scene_character_costume(const db::Connection& conn, std::int64_t scene_id, std::int64_t costume_id);
Status remove_costume_from_scene(const db::Connection& conn, std::int64_t scene_id, std::int64_t costume_id);
// Reports not found if the scene does not use this costume.
Status update_costume_assignment(const db::Connection& conn, std::int64_t scene_id, std::int64_t costume_id,
                                 const std::optional<std::string>& notes);
Status set_costume_assignment_visibility(const db::Connection& conn, std::int64_t scene_id, std::int64_t costume_id,
                                         bool show);

}  // namespace qm
