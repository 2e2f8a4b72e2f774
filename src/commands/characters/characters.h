/*
 * Declares the functions behind the character and cast commands, which share one shape: the open
 * connection first, then the command's arguments in the order they are declared for it. Failures
 * travel in the returned Result or Status, and JsonText marks a reply already written as JSON.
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

// The character and cast commands' bodies, on the open connection.
Result<JsonText> list_all_characters(const db::Connection& conn);
Result<JsonText> list_principals(const db::Connection& conn);
Result<JsonText> list_extras(const db::Connection& conn);
Result<std::vector<Character>> list_scene_characters(const db::Connection& conn, std::int64_t scene_id);
// With an id it updates that character, or reports not found; without one it inserts. A missing
// quantity is stored as 1, and the row is read back for the reply.
Result<Character> upsert_character(const db::Connection& conn, const CharacterInput& input);
Status delete_character(const db::Connection& conn, std::int64_t id);
Status assign_character_to_scene(const db::Connection& conn, std::int64_t scene_id, std::int64_t character_id,
                                 const std::optional<std::string>& involvement);
// Succeeds even if the character was not in the scene.
Status remove_character_from_scene(const db::Connection& conn, std::int64_t scene_id, std::int64_t character_id);
Status update_actor_notes(const db::Connection& conn, std::int64_t scene_id, std::int64_t character_id,
                          const std::optional<std::string>& actor_notes);
// Written while the characters it refers to are at hand.
Result<JsonText> character_history(const db::Connection& conn, std::int64_t character_id);

}  // namespace qm
