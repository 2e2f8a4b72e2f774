#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json_read.h"

namespace qm {

// The records the page sends whole under the argument key `input`.

struct SceneInput {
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
  std::optional<std::string> page_count;
  std::optional<std::string> shooting_date;
  std::optional<std::string> episode;
};

struct StoryDayInput {
  std::optional<std::int64_t> id;
  std::int64_t day_number = 0;
  std::optional<std::string> title;
  std::optional<std::string> date;
  std::optional<std::string> notes;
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

struct CostumeInput {
  std::optional<std::int64_t> id;
  std::int64_t character_id = 0;
  std::string name;
  std::optional<std::string> description;
  std::optional<std::string> notes;
};

// Overloads of the one value reader, so records read like any argument kind.
ReadError read_value(const Json& v, SceneInput& out);
ReadError read_value(const Json& v, StoryDayInput& out);
ReadError read_value(const Json& v, CharacterInput& out);
ReadError read_value(const Json& v, CostumeInput& out);

}  // namespace qm
