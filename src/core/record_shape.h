#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace qm {

// One field of a record: its JSON key and the member that holds it. The
// member's type is the field's kind. A stored field's column is named by its
// key unless the field names another.
template <class R, class T>
struct Field {
  using Record = R;
  using Kind = T;
  std::string_view key;
  T R::*member;
  std::string_view column_name;

  constexpr std::string_view column() const { return column_name.empty() ? key : column_name; }
};

template <class R, class T>
constexpr Field<R, T> field(std::string_view key, T R::*member, std::string_view column = {}) {
  return {key, member, column};
}

// Each record is described once, beside its struct, by a specialisation:
//
//   template <> struct Shape<StoryDay> {
//     static constexpr std::string_view name = "StoryDay";
//     static constexpr auto fields = std::tuple{field("id", &StoryDay::id), ...};
//   };
//
// with the fields in the order they are written and read. The JSON writer, the
// readers of the page's input and of stored text, the row reader and the
// failure texts that name the record all come from it. A stored record may
// also say how a failure text shows one of its rows to the user: its word
// (`shown_as`, "Scene") and the field that tells it from the others
// (`named_by`, "scene_number").
template <class R>
struct Shape;

template <class R>
concept Described = requires {
  Shape<R>::name;
  Shape<R>::fields;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// A record that refers to another instead of holding a copy (a reply that
// names the same character many times) is written as the one referred to.
template <class T>
struct IsReference : std::false_type {};
template <class T>
struct IsReference<std::reference_wrapper<T>> : std::true_type {};

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {};

// Calls f with every field of R, in order.
template <Described R, class F>
constexpr void for_each_field(F&& f) {
  std::apply([&](const auto&... fields) { (f(fields), ...); }, Shape<R>::fields);
}

template <Described R>
constexpr std::size_t field_count() {
  return std::tuple_size_v<std::remove_cvref_t<decltype(Shape<R>::fields)>>;
}

// Whether a field must be present when the record is read. A record may
// declare `all_fields_optional` when every absent field keeps its default.
template <Described R, class T>
constexpr bool field_required(const Field<R, T>&) {
  if constexpr (requires { Shape<R>::all_fields_optional; }) {
    return !Shape<R>::all_fields_optional && !IsOptional<T>::value;
  } else {
    return !IsOptional<T>::value;
  }
}

// How a record names itself in failure texts: "struct SceneInput" and
// "struct SceneInput with 16 elements".
template <Described R>
std::string record_type_text() {
  return "struct " + std::string(Shape<R>::name);
}
template <Described R>
std::string record_length_text() {
  return record_type_text<R>() + " with " + std::to_string(field_count<R>()) + " elements";
}

}  // namespace qm
