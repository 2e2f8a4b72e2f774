/*
 * Declares the plain structs that commands reply with and, beside each, a Shape specialisation
 * that lists its JSON keys and member pointers. The generic code walks those lists through
 * for_each_field, so the list order is both the order of the written keys and the order of
 * elements when a record is read from an array. When an object is read, a std::optional member may
 * be absent and the others are required. Larger replies nest smaller records by value or by
 * std::reference_wrapper; a wrapper owns nothing, so the record it refers to has to stay alive and
 * in place until the reply is written.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/record_shape.h"

namespace qm {

// The values with which commands answer the page, each followed by its
// description: the keys and order in which it is written.

struct Scene {
  // The initialiser keeps a fresh Scene from holding an indeterminate number; it does not make the
  // key optional when read. The object {"id": 1} still fails, with "missing field `scene_number`",
  // the first required key not seen.
  std::int64_t id = 0;
  std::string scene_number;
  // Empty is a state of its own, distinct from 0, so test has_value() and not the number.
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

// The length of the field list is part of the array form: three readable elements given for a
// Scene are refused with "invalid length 3, expected struct Scene with 17 elements". An entry
// added in the middle also shifts the position of the ones after it.
template <>
struct Shape<Scene> {
  static constexpr std::string_view name = "Scene";
  static constexpr std::string_view shown_as = "Scene";
  static constexpr std::string_view named_by = "scene_number";
  // A tuple and not an array, because Field<Scene, std::int64_t> and Field<Scene, std::string> are
  // different types. A member left out of this list still compiles, but the generic reader and
  // writer pass over it.
  static constexpr auto fields = std::tuple{
      field("id", &Scene::id),
      field("scene_number", &Scene::scene_number),
      field("story_day_id", &Scene::story_day_id),
      field("position", &Scene::position),
      field("title", &Scene::title),
      field("synopsis", &Scene::synopsis),
      field("notes", &Scene::notes),
      field("location_id", &Scene::location_id),
      field("location_detail_id", &Scene::location_detail_id),
      field("int_ext", &Scene::int_ext),
      field("time_of_day", &Scene::time_of_day),
      field("weather", &Scene::weather),
      field("baseline_condition", &Scene::baseline_condition),
      field("page_count", &Scene::page_count),
      field("shooting_date", &Scene::shooting_date),
      field("episode", &Scene::episode),
      field("created_at", &Scene::created_at),
  };
};

struct StoryDay {
  std::int64_t id = 0;
  std::int64_t day_number = 0;
  std::optional<std::string> title;
  std::optional<std::string> date;
  std::optional<std::string> notes;
};

template <>
struct Shape<StoryDay> {
  static constexpr std::string_view name = "StoryDay";
  // Differs from name on purpose of use: the type texts say "struct StoryDay", while this is the
  // wording for a row shown to the user.
  static constexpr std::string_view shown_as = "Story day";
  // Points to an integer member, where Scene's named_by points to a string, so code that shows the
  // value has to handle both kinds.
  static constexpr std::string_view named_by = "day_number";
  static constexpr auto fields = std::tuple{
      field("id", &StoryDay::id),     field("day_number", &StoryDay::day_number), field("title", &StoryDay::title),
      field("date", &StoryDay::date), field("notes", &StoryDay::notes),
  };
};

struct Character {
  std::int64_t id = 0;
  std::optional<std::string> role_number;
  std::string character_name;
  std::optional<std::string> actor_name;
  std::string character_type;
  std::int64_t quantity = 0;
  // No position is held as empty, which stays distinguishable from position 0.
  std::optional<std::int64_t> sort_position;
  std::optional<std::string> notes;
};

template <>
struct Shape<Character> {
  static constexpr std::string_view name = "Character";
  static constexpr std::string_view shown_as = "Character";
  static constexpr std::string_view named_by = "character_name";
  // character_type is the JSON key, but its third argument makes column() return "type" with the
  // double quotes included. The other entries give no column, so column() falls back to their key.
  static constexpr auto fields = std::tuple{
      field("id", &Character::id),
      field("role_number", &Character::role_number),
      field("character_name", &Character::character_name),
      field("actor_name", &Character::actor_name),
      field("character_type", &Character::character_type, "\"type\""),
      field("quantity", &Character::quantity),
      field("sort_position", &Character::sort_position),
      field("notes", &Character::notes),
  };
};

struct Costume {
  std::int64_t id = 0;
  std::int64_t character_id = 0;
  std::string name;
  std::optional<std::string> description;
  std::optional<std::string> notes;
  std::string created_at;
};

template <>
struct Shape<Costume> {
  static constexpr std::string_view name = "Costume";
  static constexpr std::string_view shown_as = "Costume";
  static constexpr std::string_view named_by = "name";
  // Read across each line, then down: id, character_id, name, description, notes, created_at.
  // Counting from 0, element 2 of the array form is therefore the name.
  static constexpr auto fields = std::tuple{
      field("id", &Costume::id),       field("character_id", &Costume::character_id),
      field("name", &Costume::name),   field("description", &Costume::description),
      field("notes", &Costume::notes), field("created_at", &Costume::created_at),
  };
};

// A link with no id of its own: it is made of the three ids, and the struct itself does not check
// that they refer to existing records.
struct CostumeAssignment {
  std::int64_t scene_id = 0;
  std::int64_t character_id = 0;
  std::int64_t costume_id = 0;
  std::optional<std::string> notes;
  // The default serves values built in code. The member is not optional, so an object read without
  // this key fails with a missing field and does not fall back to true.
  bool show_in_costume_sheet = true;
};

template <>
struct Shape<CostumeAssignment> {
  static constexpr std::string_view name = "CostumeAssignment";
  // There is no named_by beside it, since no single field tells one assignment from another.
  static constexpr std::string_view shown_as = "Costume assignment";
  static constexpr auto fields = std::tuple{
      field("scene_id", &CostumeAssignment::scene_id),
      field("character_id", &CostumeAssignment::character_id),
      field("costume_id", &CostumeAssignment::costume_id),
      field("notes", &CostumeAssignment::notes),
      field("show_in_costume_sheet", &CostumeAssignment::show_in_costume_sheet),
  };
};

// Carries whole copies of the costume and the character, so it does not depend on the lifetime of
// what it was filled from. Its notes are separate from costume.notes and character.notes, which
// are written one level deeper.
struct SceneCostume {
  Costume costume;
  Character character;
  std::optional<std::string> notes;
  bool show_in_costume_sheet = true;
};

template <>
struct Shape<SceneCostume> {
  static constexpr std::string_view name = "SceneCostume";
  // The first two kinds are themselves Described, so write_member sends them back to write_json
  // and they come out as nested objects: {"costume":{...},"character":{...},"notes":...}.
  static constexpr auto fields = std::tuple{
      field("costume", &SceneCostume::costume),
      field("character", &SceneCostume::character),
      field("notes", &SceneCostume::notes),
      field("show_in_costume_sheet", &SceneCostume::show_in_costume_sheet),
  };
};

// The counterpart of SceneCostume seen from the costume: it holds a copy of the scene and leaves
// out the costume and character.
struct CostumeScene {
  Scene scene;
  std::optional<std::string> notes;
  bool show_in_costume_sheet = true;
};

template <>
struct Shape<CostumeScene> {
  static constexpr std::string_view name = "CostumeScene";
  static constexpr auto fields = std::tuple{
      field("scene", &CostumeScene::scene),
      field("notes", &CostumeScene::notes),
      field("show_in_costume_sheet", &CostumeScene::show_in_costume_sheet),
  };
};

struct Location {
  std::int64_t id = 0;
  std::string name;
  std::optional<std::int64_t> sort_position;
  std::optional<std::string> notes;
};

template <>
struct Shape<Location> {
  static constexpr std::string_view name = "Location";
  static constexpr std::string_view shown_as = "Location";
  static constexpr std::string_view named_by = "name";
  static constexpr auto fields = std::tuple{
      field("id", &Location::id),
      field("name", &Location::name),
      field("sort_position", &Location::sort_position),
      field("notes", &Location::notes),
  };
};

struct LocationDetail {
  std::int64_t id = 0;
  // Required, unlike Scene's optional location_id: a detail cannot be read from an object without
  // its location.
  std::int64_t location_id = 0;
  std::string name;
  std::optional<std::int64_t> sort_position;
};

template <>
struct Shape<LocationDetail> {
  static constexpr std::string_view name = "LocationDetail";
  static constexpr std::string_view shown_as = "Location detail";
  static constexpr std::string_view named_by = "name";
  static constexpr auto fields = std::tuple{
      field("id", &LocationDetail::id),
      field("location_id", &LocationDetail::location_id),
      field("name", &LocationDetail::name),
      field("sort_position", &LocationDetail::sort_position),
  };
};

// A scene of the overview refers to its scene and to its cast in the tables
// read for the reply, so no record is copied per cast row.
struct OverviewScene {
  // A reference_wrapper cannot be empty, so OverviewScene has no default constructor and needs its
  // scene when it is made. If the Scene lives in a vector, that vector must not grow afterwards,
  // as moving its elements would leave this dangling.
  std::reference_wrapper<const Scene> scene;
  std::vector<std::reference_wrapper<const Character>> characters;
};

template <>
struct Shape<OverviewScene> {
  static constexpr std::string_view name = "OverviewScene";
  static constexpr auto fields = std::tuple{
      field("scene", &OverviewScene::scene),
      field("characters", &OverviewScene::characters),
  };
};

// Copying one duplicates the StoryDay but only the references inside scenes, so the copy relies on
// the same tables.
struct OverviewStoryDay {
  StoryDay story_day;
  std::vector<OverviewScene> scenes;
};

template <>
struct Shape<OverviewStoryDay> {
  static constexpr std::string_view name = "OverviewStoryDay";
  static constexpr auto fields = std::tuple{
      field("story_day", &OverviewStoryDay::story_day),
      field("scenes", &OverviewStoryDay::scenes),
  };
};

struct ProjectOverview {
  std::vector<OverviewStoryDay> story_days;
  // Kept beside the days, not under a placeholder day. With no entries the generic writer still
  // gives the key, as "unassigned_scenes":[].
  std::vector<OverviewScene> unassigned_scenes;
};

template <>
struct Shape<ProjectOverview> {
  static constexpr std::string_view name = "ProjectOverview";
  static constexpr auto fields = std::tuple{
      field("story_days", &ProjectOverview::story_days),
      field("unassigned_scenes", &ProjectOverview::unassigned_scenes),
  };
};

// A character's scene history. The command writes this form straight from its
// rows; the records describe it (and give the same bytes through their writer).
struct HistoryScene {
  // Held by value, unlike OverviewScene's scene; only the two cast lists below depend on
  // characters stored elsewhere.
  Scene scene;
  std::optional<std::string> actor_notes;
  std::vector<std::reference_wrapper<const Character>> co_principals;
  std::vector<std::reference_wrapper<const Character>> co_extras;
};

template <>
struct Shape<HistoryScene> {
  static constexpr std::string_view name = "HistoryScene";
  static constexpr auto fields = std::tuple{
      field("scene", &HistoryScene::scene),
      field("actor_notes", &HistoryScene::actor_notes),
      field("co_principals", &HistoryScene::co_principals),
      field("co_extras", &HistoryScene::co_extras),
  };
};

struct HistoryStoryDay {
  StoryDay story_day;
  std::vector<HistoryScene> scenes;
};

template <>
struct Shape<HistoryStoryDay> {
  static constexpr std::string_view name = "HistoryStoryDay";
  static constexpr auto fields = std::tuple{
      field("story_day", &HistoryStoryDay::story_day),
      field("scenes", &HistoryStoryDay::scenes),
  };
};

// The chain runs from here through HistoryStoryDay to HistoryScene. The main character is a copy,
// but the co-cast further down are references, so the whole value is still bound to the lifetime
// of those characters.
struct CharacterHistory {
  Character character;
  std::vector<HistoryStoryDay> story_days;
  std::vector<HistoryScene> unassigned_scenes;
};

template <>
struct Shape<CharacterHistory> {
  static constexpr std::string_view name = "CharacterHistory";
  static constexpr auto fields = std::tuple{
      field("character", &CharacterHistory::character),
      field("story_days", &CharacterHistory::story_days),
      field("unassigned_scenes", &CharacterHistory::unassigned_scenes),
  };
};

struct ResolvedLocation {
  std::int64_t location_id = 0;
  std::optional<std::int64_t> location_detail_id;
};

template <>
struct Shape<ResolvedLocation> {
  static constexpr std::string_view name = "ResolvedLocation";
  // The optional second field is excused only in the object form: {"location_id": 4} reads with no
  // detail, while [4] fails with "invalid length 1, expected struct ResolvedLocation with 2
  // elements".
  static constexpr auto fields = std::tuple{
      field("location_id", &ResolvedLocation::location_id),
      field("location_detail_id", &ResolvedLocation::location_detail_id),
  };
};

struct ProjectInfo {
  std::string title;
  // Held as text, so a plain comparison orders it by character: "10" comes before "9".
  std::string schema_version;
};

template <>
struct Shape<ProjectInfo> {
  static constexpr std::string_view name = "ProjectInfo";
  static constexpr auto fields = std::tuple{
      field("title", &ProjectInfo::title),
      field("schema_version", &ProjectInfo::schema_version),
  };
};

}  // namespace qm
