#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm {

// The values with which commands answer the page. Fields are declared in the
// order in which they are written.

struct Scene {
  std::int64_t id = 0;
  std::string scene_number;
  std::optional<std::int64_t> story_day_id;
  std::int64_t position = 0;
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
  std::string created_at;
};

struct StoryDay {
  std::int64_t id = 0;
  std::int64_t day_number = 0;
  std::optional<std::string> title;
  std::optional<std::string> date;
  std::optional<std::string> notes;
};

struct Character {
  std::int64_t id = 0;
  std::optional<std::string> role_number;
  std::string character_name;
  std::optional<std::string> actor_name;
  std::string character_type;
  std::int64_t quantity = 0;
  std::optional<std::int64_t> sort_position;
  std::optional<std::string> notes;
};

struct Costume {
  std::int64_t id = 0;
  std::int64_t character_id = 0;
  std::string name;
  std::optional<std::string> description;
  std::optional<std::string> notes;
  std::string created_at;
};

struct CostumeAssignment {
  std::int64_t scene_id = 0;
  std::int64_t character_id = 0;
  std::int64_t costume_id = 0;
  std::optional<std::string> notes;
  bool show_in_costume_sheet = true;
};

struct SceneCostume {
  Costume costume;
  Character character;
  std::optional<std::string> notes;
  bool show_in_costume_sheet = true;
};

struct CostumeScene {
  Scene scene;
  std::optional<std::string> notes;
  bool show_in_costume_sheet = true;
};

struct Location {
  std::int64_t id = 0;
  std::string name;
  std::optional<std::int64_t> sort_position;
  std::optional<std::string> notes;
};

struct LocationDetail {
  std::int64_t id = 0;
  std::int64_t location_id = 0;
  std::string name;
  std::optional<std::int64_t> sort_position;
};

struct OverviewScene {
  Scene scene;
  std::vector<Character> characters;
};

struct OverviewStoryDay {
  StoryDay story_day;
  std::vector<OverviewScene> scenes;
};

struct ProjectOverview {
  std::vector<OverviewStoryDay> story_days;
  std::vector<OverviewScene> unassigned_scenes;
};

struct QuillamoreScene {
  Scene scene;
  std::optional<std::string> actor_notes;
  std::vector<Character> co_principals;
  std::vector<Character> co_extras;
};

struct QuillamoreStoryDay {
  StoryDay story_day;
  std::vector<QuillamoreScene> scenes;
};

struct CharacterQuillamore {
  Character character;
  std::vector<QuillamoreStoryDay> story_days;
  std::vector<QuillamoreScene> unassigned_scenes;
};

struct ResolvedLocation {
  std::int64_t location_id = 0;
  std::optional<std::int64_t> location_detail_id;
};

struct ProjectInfo {
  std::string title;
  std::string schema_version;
};

}  // namespace qm
