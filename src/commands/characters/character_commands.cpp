/*
 * Ties the names callers send to the functions that run them, with the keys of the arguments each
 * call carries. Arguments are read in the order written here and passed on by position after the
 * connection, so an entry has to follow its function's parameter order. Both ids are plain
 * integers: swapping sceneId and characterId would still compile and act on the wrong pair.
 */
#include "commands/characters/characters.h"
#include "commands/command_frame.h"
#include "commands/families.h"

namespace qm {

std::span<const CommandEntry> character_commands() {
  using Id = std::int64_t;
  // Static because the returned span only points at the entries, which must outlive the call.
  static const CommandEntry entries[] = {
      project_command("list_all_characters", list_all_characters),
      project_command("list_principals", list_principals),
      project_command("list_extras", list_extras),
      project_command("upsert_character", upsert_character, arg<CharacterInput>("input")),
      project_command("delete_character", delete_character, arg<Id>("id")),
      project_command("list_scene_characters", list_scene_characters, arg<Id>("sceneId")),
      project_command("assign_character_to_scene", assign_character_to_scene, arg<Id>("sceneId"),
                      arg<Id>("characterId"), optional_arg<std::string>("involvement")),
      project_command("remove_character_from_scene", remove_character_from_scene, arg<Id>("sceneId"),
                      arg<Id>("characterId")),
      project_command("update_actor_notes", update_actor_notes, arg<Id>("sceneId"), arg<Id>("characterId"),
                      optional_arg<std::string>("actorNotes")),
      // The character's scene history keeps the product's name in the interface.
      project_command("get_character_quillamore", character_history, arg<Id>("characterId")),
  };
  return entries;
}

}  // namespace qm
