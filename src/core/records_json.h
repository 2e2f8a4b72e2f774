#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/json_writer.h"
#include "core/record_shape.h"
#include "core/records.h"
#include "core/result.h"

namespace qm {

template <class T>
void write_json(JsonWriter& w, const std::vector<T>& list);

// A record as an object of its described fields, nested records and lists
// through the same writers.
template <Described R>
void write_json(JsonWriter& w, const R& v);

// A value already written as compact JSON.
struct JsonText {
  std::string text;
};
inline void write_json(JsonWriter& w, const JsonText& v) {
  w.raw(v.text);
}

// A command with nothing to return replies null.
inline void write_json(JsonWriter& w, const Unit&) {
  w.null();
}

// A field's value: plain kinds straight through the writer, records and lists
// through theirs.
template <class T>
void write_member(JsonWriter& w, const T& v) {
  if constexpr (IsReference<T>::value) {
    w.referenced(v.get(), [&] { write_member(w, v.get()); });
  } else if constexpr (Described<T> || IsList<T>::value) {
    write_json(w, v);
  } else {
    w.value(v);
  }
}

template <class T>
void write_json(JsonWriter& w, const std::vector<T>& list) {
  w.begin_array();
  for (const auto& item : list) write_member(w, item);
  w.end_array();
}

// A record's keys quoted once, each with its colon, as the writer would write them.
template <Described R>
const std::array<std::string, field_count<R>()>& quoted_keys() {
  static const auto keys = [] {
    std::array<std::string, field_count<R>()> out;
    std::size_t i = 0;
    for_each_field<R>([&](const auto& f) {
      append_json_string(out[i], f.key);
      out[i++] += ':';
    });
    return out;
  }();
  return keys;
}

template <Described R>
void write_json(JsonWriter& w, const R& v) {
  w.begin_object();
  const auto& keys = quoted_keys<R>();
  std::size_t i = 0;
  for_each_field<R>([&](const auto& f) {
    w.quoted_key(keys[i++]);
    write_member(w, v.*(f.member));
  });
  w.end_object();
}

}  // namespace qm
