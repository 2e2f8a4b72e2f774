/*
 * Declares plain structs for incoming records and, beside each, a Shape specialization that lists
 * its members as a constexpr tuple of key and member pointer. Code that walks a Shape sees only
 * what the tuple lists, so a new member needs an entry there as well. The read_value overloads at
 * the end connect the structs to the readers of json_read.h, where an optional turns null into no
 * value while a plain member's reader refuses null.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json_read.h"
#include "core/record_shape.h"

namespace qm {

// The records the page sends whole under the argument key `input`, each
// followed by its description.

struct SceneInput {
  // No value stays distinct from 0 here, as an optional text without a value stays distinct from
  // an empty one.
  std::optional<std::int64_t> id;
  std::string scene_number;
  std::optional<std::int64_t> story_day_id;
  std::optional<std::int64_t> position;
  std::optional<std::string> title;
  std::optional<std::string> synopsis;
  std::optional<std::string> notes;
  std::optional<std::int64_t> location_id;
  std::optional<std::int64_t> location_detail_id;
  std::optional<std::string> int_ext;
  std::optional<std::string> time_of_day;
  std::optional<std::string> weather;
  std::optional<std::string> baseline_condition;
  // Held as text, so the string reader refuses a bare number: 3 gives "invalid type: integer `3`,
  // expected a string".
  std::optional<std::string> page_count;
  std::optional<std::string> shooting_date;
  std::optional<std::string> episode;
};

template <>
struct Shape<SceneInput> {
  static constexpr std::string_view name = "SceneInput";
  static constexpr auto fields = std::tuple{
      field("id", &SceneInput::id),
      field("scene_number", &SceneInput::scene_number),
      field("story_day_id", &SceneInput::story_day_id),
      field("position", &SceneInput::position),
      field("title", &SceneInput::title),
      field("synopsis", &SceneInput::synopsis),
      field("notes", &SceneInput::notes),
      field("location_id", &SceneInput::location_id),
      field("location_detail_id", &SceneInput::location_detail_id),
      field("int_ext", &SceneInput::int_ext),
      field("time_of_day", &SceneInput::time_of_day),
      field("weather", &SceneInput::weather),
      field("baseline_condition", &SceneInput::baseline_condition),
      field("page_count", &SceneInput::page_count),
      field("shooting_date", &SceneInput::shooting_date),
      field("episode", &SceneInput::episode),
  };
};

struct StoryDayInput {
  std::optional<std::int64_t> id;
  // The initializer gives a default-constructed record a definite number; the optionals and
  // strings around it start empty by themselves.
  std::int64_t day_number = 0;
  std::optional<std::string> title;
  std::optional<std::string> date;
  std::optional<std::string> notes;
};

template <>
struct Shape<StoryDayInput> {
  static constexpr std::string_view name = "StoryDayInput";
  static constexpr auto fields = std::tuple{
      field("id", &StoryDayInput::id),       field("day_number", &StoryDayInput::day_number),
      field("title", &StoryDayInput::title), field("date", &StoryDayInput::date),
      field("notes", &StoryDayInput::notes),
  };
};

struct CharacterInput {
  std::optional<std::int64_t> id;
  std::optional<std::string> role_number;
  std::string character_name;
  std::optional<std::string> actor_name;
  std::string character_type;
  std::optional<std::int64_t> quantity;
  std::optional<std::int64_t> sort_position;
  std::optional<std::string> notes;
};

// The keys match the member names, character_type included; that entry alone also passes a third
// argument, the word type inside its own double quotes.
template <>
struct Shape<CharacterInput> {
  static constexpr std::string_view name = "CharacterInput";
  static constexpr auto fields = std::tuple{
      field("id", &CharacterInput::id),
      field("role_number", &CharacterInput::role_number),
      field("character_name", &CharacterInput::character_name),
      field("actor_name", &CharacterInput::actor_name),
      field("character_type", &CharacterInput::character_type, "\"type\""),
      field("quantity", &CharacterInput::quantity),
      field("sort_position", &CharacterInput::sort_position),
      field("notes", &CharacterInput::notes),
  };
};

struct CostumeInput {
  std::optional<std::int64_t> id;
  // Not optional, so the integer reader refuses null here; 0 is only the value held before a read
  // succeeds.
  std::int64_t character_id = 0;
  std::string name;
  std::optional<std::string> description;
  std::optional<std::string> notes;
};

template <>
struct Shape<CostumeInput> {
  static constexpr std::string_view name = "CostumeInput";
  static constexpr auto fields = std::tuple{
      field("id", &CostumeInput::id),       field("character_id", &CostumeInput::character_id),
      field("name", &CostumeInput::name),   field("description", &CostumeInput::description),
      field("notes", &CostumeInput::notes),
  };
};

// The one value reader for these records, so they read like any argument kind.
ReadError read_value(const Json& v, SceneInput& out);
// These overloads share the namespace of their records, so the optional and vector templates in
// json_read.h find them by argument-dependent lookup, and a list of records reads without further
// code.
ReadError read_value(const Json& v, StoryDayInput& out);
ReadError read_value(const Json& v, CharacterInput& out);
ReadError read_value(const Json& v, CostumeInput& out);

}  // namespace qm
