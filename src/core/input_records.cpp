#include "core/input_records.h"

#include "core/record_reader.h"

namespace qm {

ReadError read_value(const Json& v, SceneInput& out) {
  using R = SceneInput;
  static const FieldSpec<R> fields[] = {
      field("id", &R::id),
      field("scene_number", &R::scene_number),
      field("story_day_id", &R::story_day_id),
      field("position", &R::position),
      field("title", &R::title),
      field("synopsis", &R::synopsis),
      field("notes", &R::notes),
      field("location_id", &R::location_id),
      field("location_detail_id", &R::location_detail_id),
      field("int_ext", &R::int_ext),
      field("time_of_day", &R::time_of_day),
      field("weather", &R::weather),
      field("baseline_condition", &R::baseline_condition),
      field("page_count", &R::page_count),
      field("shooting_date", &R::shooting_date),
      field("episode", &R::episode),
  };
  return read_record<R>(v, out, {"struct SceneInput", "struct SceneInput with 16 elements"}, fields);
}

ReadError read_value(const Json& v, StoryDayInput& out) {
  using R = StoryDayInput;
  static const FieldSpec<R> fields[] = {
      field("id", &R::id),     field("day_number", &R::day_number), field("title", &R::title),
      field("date", &R::date), field("notes", &R::notes),
  };
  return read_record<R>(v, out, {"struct StoryDayInput", "struct StoryDayInput with 5 elements"}, fields);
}

ReadError read_value(const Json& v, CharacterInput& out) {
  using R = CharacterInput;
  static const FieldSpec<R> fields[] = {
      field("id", &R::id),
      field("role_number", &R::role_number),
      field("character_name", &R::character_name),
      field("actor_name", &R::actor_name),
      field("character_type", &R::character_type),
      field("quantity", &R::quantity),
      field("sort_position", &R::sort_position),
      field("notes", &R::notes),
  };
  return read_record<R>(v, out, {"struct CharacterInput", "struct CharacterInput with 8 elements"}, fields);
}

ReadError read_value(const Json& v, CostumeInput& out) {
  using R = CostumeInput;
  static const FieldSpec<R> fields[] = {
      field("id", &R::id),       field("character_id", &R::character_id),
      field("name", &R::name),   field("description", &R::description),
      field("notes", &R::notes),
  };
  return read_record<R>(v, out, {"struct CostumeInput", "struct CostumeInput with 5 elements"}, fields);
}

}  // namespace qm
