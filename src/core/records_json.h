#pragma once

#include <vector>

#include "core/json_writer.h"
#include "core/records.h"
#include "core/result.h"

namespace qm {

// One writer per record; nested records and lists go through the same ones.
void write_json(JsonWriter& w, const Scene& v);
void write_json(JsonWriter& w, const StoryDay& v);
void write_json(JsonWriter& w, const Character& v);
void write_json(JsonWriter& w, const Costume& v);
void write_json(JsonWriter& w, const CostumeAssignment& v);
void write_json(JsonWriter& w, const SceneCostume& v);
void write_json(JsonWriter& w, const CostumeScene& v);
void write_json(JsonWriter& w, const Location& v);
void write_json(JsonWriter& w, const LocationDetail& v);
void write_json(JsonWriter& w, const OverviewScene& v);
void write_json(JsonWriter& w, const OverviewStoryDay& v);
void write_json(JsonWriter& w, const ProjectOverview& v);
void write_json(JsonWriter& w, const QuillamoreScene& v);
void write_json(JsonWriter& w, const QuillamoreStoryDay& v);
void write_json(JsonWriter& w, const CharacterQuillamore& v);
void write_json(JsonWriter& w, const ResolvedLocation& v);
void write_json(JsonWriter& w, const ProjectInfo& v);

// A command with nothing to return replies null.
inline void write_json(JsonWriter& w, const Unit&) {
  w.null();
}

template <class T>
void write_json(JsonWriter& w, const std::vector<T>& list) {
  w.begin_array();
  for (const auto& item : list) write_json(w, item);
  w.end_array();
}

// A nested field: the key, then the value through its writer.
template <class T>
void write_field(JsonWriter& w, std::string_view key, const T& value) {
  w.key(key);
  write_json(w, value);
}

}  // namespace qm
