/*
 * Writes records as JSON objects with their keys spelled out by hand, in the order the Shape
 * descriptions in records.h use. Plain and optional values go to the writer's own field call,
 * while nested records and lists go through write_field. Each function opens one object and closes
 * it again, so it can serve for a whole reply or for a value inside another. Nothing here reads a
 * Shape, so a key added, renamed or moved there has to be changed here too for both to describe
 * the same JSON.
 */
#include "core/records_json.h"

namespace qm {

// Where this and the template write_json are both visible, overload resolution prefers this one
// for a Scene, being an ordinary function.
void write_json(JsonWriter& w, const Scene& v) {
  w.begin_object();
  w.field("id", v.id);
  w.field("scene_number", v.scene_number);
  // No optional is tested here; an empty one is handed to the writer like any other value.
  w.field("story_day_id", v.story_day_id);
  w.field("position", v.position);
  w.field("title", v.title);
  w.field("synopsis", v.synopsis);
  w.field("notes", v.notes);
  w.field("location_id", v.location_id);
  w.field("location_detail_id", v.location_detail_id);
  w.field("int_ext", v.int_ext);
  w.field("time_of_day", v.time_of_day);
  w.field("weather", v.weather);
  w.field("baseline_condition", v.baseline_condition);
  w.field("page_count", v.page_count);
  w.field("shooting_date", v.shooting_date);
  w.field("episode", v.episode);
  w.field("created_at", v.created_at);
  w.end_object();
}

void write_json(JsonWriter& w, const StoryDay& v) {
  w.begin_object();
  w.field("id", v.id);
  w.field("day_number", v.day_number);
  w.field("title", v.title);
  w.field("date", v.date);
  w.field("notes", v.notes);
  w.end_object();
}

void write_json(JsonWriter& w, const Character& v) {
  w.begin_object();
  w.field("id", v.id);
  w.field("role_number", v.role_number);
  w.field("character_name", v.character_name);
  w.field("actor_name", v.actor_name);
  // The key is character_type, as in the Shape; the quoted column name given there plays no part
  // in JSON.
  w.field("character_type", v.character_type);
  w.field("quantity", v.quantity);
  w.field("sort_position", v.sort_position);
  w.field("notes", v.notes);
  w.end_object();
}

void write_json(JsonWriter& w, const Costume& v) {
  w.begin_object();
  w.field("id", v.id);
  w.field("character_id", v.character_id);
  w.field("name", v.name);
  w.field("description", v.description);
  w.field("notes", v.notes);
  w.field("created_at", v.created_at);
  w.end_object();
}

void write_json(JsonWriter& w, const CostumeAssignment& v) {
  w.begin_object();
  w.field("scene_id", v.scene_id);
  w.field("character_id", v.character_id);
  w.field("costume_id", v.costume_id);
  w.field("notes", v.notes);
  w.field("show_in_costume_sheet", v.show_in_costume_sheet);
  w.end_object();
}

void write_json(JsonWriter& w, const SceneCostume& v) {
  w.begin_object();
  // The nested record brings its own notes inside its own braces, so the notes key written below
  // does not clash with it.
  write_field(w, "costume", v.costume);
  write_field(w, "character", v.character);
  w.field("notes", v.notes);
  w.field("show_in_costume_sheet", v.show_in_costume_sheet);
  w.end_object();
}

void write_json(JsonWriter& w, const CostumeScene& v) {
  w.begin_object();
  write_field(w, "scene", v.scene);
  w.field("notes", v.notes);
  w.field("show_in_costume_sheet", v.show_in_costume_sheet);
  w.end_object();
}

void write_json(JsonWriter& w, const Location& v) {
  w.begin_object();
  w.field("id", v.id);
  w.field("name", v.name);
  w.field("sort_position", v.sort_position);
  w.field("notes", v.notes);
  w.end_object();
}

void write_json(JsonWriter& w, const LocationDetail& v) {
  w.begin_object();
  w.field("id", v.id);
  w.field("location_id", v.location_id);
  w.field("name", v.name);
  w.field("sort_position", v.sort_position);
  w.end_object();
}

void write_json(JsonWriter& w, const OverviewScene& v) {
  w.begin_object();
  // Passes the reference_wrapper itself, not the Scene behind it, so the referred scene must still
  // be alive at this call.
  write_field(w, "scene", v.scene);
  write_field(w, "characters", v.characters);
  w.end_object();
}

void write_json(JsonWriter& w, const OverviewStoryDay& v) {
  w.begin_object();
  write_field(w, "story_day", v.story_day);
  write_field(w, "scenes", v.scenes);
  w.end_object();
}

void write_json(JsonWriter& w, const ProjectOverview& v) {
  w.begin_object();
  // Both lists are passed on without a check for emptiness, days first, to match the described
  // order.
  write_field(w, "story_days", v.story_days);
  write_field(w, "unassigned_scenes", v.unassigned_scenes);
  w.end_object();
}

void write_json(JsonWriter& w, const QuillamoreScene& v) {
  w.begin_object();
  write_field(w, "scene", v.scene);
  w.field("actor_notes", v.actor_notes);
  write_field(w, "co_principals", v.co_principals);
  write_field(w, "co_extras", v.co_extras);
  w.end_object();
}

void write_json(JsonWriter& w, const QuillamoreStoryDay& v) {
  w.begin_object();
  write_field(w, "story_day", v.story_day);
  write_field(w, "scenes", v.scenes);
  w.end_object();
}

void write_json(JsonWriter& w, const CharacterQuillamore& v) {
  w.begin_object();
  write_field(w, "character", v.character);
  write_field(w, "story_days", v.story_days);
  write_field(w, "unassigned_scenes", v.unassigned_scenes);
  w.end_object();
}

void write_json(JsonWriter& w, const ResolvedLocation& v) {
  w.begin_object();
  w.field("location_id", v.location_id);
  // Passed on even when empty, so the decision how to show a missing detail stays with the writer.
  w.field("location_detail_id", v.location_detail_id);
  w.end_object();
}

void write_json(JsonWriter& w, const ProjectInfo& v) {
  w.begin_object();
  w.field("title", v.title);
  w.field("schema_version", v.schema_version);
  w.end_object();
}

}  // namespace qm
