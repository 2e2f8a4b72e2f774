/*
 * Declares the costume commands: their names, argument keys and the functions they reach. An
 * argument that is missing or of the wrong kind rejects the call before the database is locked, so
 * the functions receive values already read. Their order here is the functions' parameter order
 * after the connection.
 */
#include "commands/command_frame.h"
#include "commands/costumes/costumes.h"
#include "commands/families.h"

namespace qm {

std::span<const CommandEntry> costume_commands() {
  using Id = std::int64_t;
  // Only notes may be left out, and doing so clears the stored notes rather than keeping them. The
  // visibility flag has no default: a call without showInCostumeSheet is rejected.
  static const CommandEntry entries[] = {
      project_command("list_character_costumes", list_character_costumes, arg<Id>("characterId")),
      project_command("list_character_scene_costumes", list_character_scene_costumes, arg<Id>("characterId")),
      project_command("list_scene_costumes", list_scene_costumes, arg<Id>("sceneId")),
      project_command("list_costume_scenes", list_costume_scenes, arg<Id>("costumeId")),
      project_command("upsert_costume", upsert_costume, arg<CostumeInput>("input")),
      project_command("delete_costume", delete_costume, arg<Id>("id")),
      project_command("set_scene_character_costume", set_scene_character_costume, arg<Id>("sceneId"),
                      arg<Id>("costumeId")),
      project_command("remove_costume_from_scene", remove_costume_from_scene, arg<Id>("sceneId"), arg<Id>("costumeId")),
      project_command("update_costume_assignment", update_costume_assignment, arg<Id>("sceneId"), arg<Id>("costumeId"),
                      optional_arg<std::string>("notes")),
      project_command("set_costume_assignment_visibility", set_costume_assignment_visibility, arg<Id>("sceneId"),
                      arg<Id>("costumeId"), arg<bool>("showInCostumeSheet")),
  };
  return entries;
}

}  // namespace qm
