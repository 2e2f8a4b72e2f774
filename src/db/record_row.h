#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/record_shape.h"
#include "db/sqlite.h"

namespace qm::db {

inline void read_column(RowReader& row, std::int64_t& out) {
  out = row.integer();
}
inline void read_column(RowReader& row, std::string& out) {
  out = row.text();
}
inline void read_column(RowReader& row, std::optional<std::int64_t>& out) {
  out = row.optional_integer();
}
inline void read_column(RowReader& row, std::optional<std::string>& out) {
  out = row.optional_text();
}
// Flags are stored as 0 or 1; anything but 0 is set.
inline void read_column(RowReader& row, bool& out) {
  out = row.integer() != 0;
}

template <Described R>
R record_from_row(RowReader& row);

// How many columns a field of this kind takes in a row.
template <class T>
constexpr int column_width() {
  if constexpr (Described<T>) {
    int width = 0;
    for_each_field<T>([&](const auto& f) { width += column_width<typename std::remove_cvref_t<decltype(f)>::Kind>(); });
    return width;
  } else {
    return 1;
  }
}

// The column of R's plain field with that key, counted from R's first; -1
// when R has none.
template <Described R>
constexpr int column_of(std::string_view key) {
  int column = 0;
  int found = -1;
  for_each_field<R>([&](const auto& f) {
    if (f.key == key) found = column;
    column += column_width<typename std::remove_cvref_t<decltype(f)>::Kind>();
  });
  return found;
}

// One record of R as the user can find it: its word ("Scene"), the value
// of the field that tells it from the others (its scene number) and its id,
// where R has them, read from the row whose record starts at `first`.
template <Described R>
std::string record_words(const RowReader& row, int first) {
  std::string out;
  if constexpr (requires { Shape<R>::shown_as; }) {
    out = Shape<R>::shown_as;
  } else {
    out = Shape<R>::name;
  }
  if constexpr (requires { Shape<R>::named_by; }) {
    if (const auto value = row.shown_value(first + column_of<R>(Shape<R>::named_by))) out += " " + *value;
  }
  if constexpr (column_of<R>("id") >= 0) {
    if (const auto id = row.shown_value(first + column_of<R>("id"))) out += " (id " + *id + ")";
  }
  return out;
}

// Names the value that failed inside the record of R that starts at `first`
// (inside a nested record, that record) by the record and the field.
template <Described R>
void name_fault(RowReader& row, int first) {
  const int fault = row.unnamed_fault_column();
  if (fault < first || fault >= first + column_width<R>()) return;
  int column = first;
  for_each_field<R>([&](const auto& f) {
    using Kind = typename std::remove_cvref_t<decltype(f)>::Kind;
    const int at = column;
    column += column_width<Kind>();
    if (fault < at || fault >= column) return;
    if constexpr (Described<Kind>) {
      name_fault<Kind>(row, at);
    } else {
      row.name_fault(record_words<R>(row, first), f.key);
    }
  });
}

// A nested record takes the next columns in its own order.
template <Described R>
void read_column(RowReader& row, R& out) {
  out = record_from_row<R>(row);
}

// Reads the next columns of the row as a record, one per described field in
// order; a value that cannot be read as its field's kind is left in the
// reader's status, named by the record and the field, and fails the whole
// query.
template <Described R>
R record_from_row(RowReader& row) {
  const int first = row.position();
  R out{};
  for_each_field<R>([&](const auto& f) { read_column(row, out.*(f.member)); });
  if (row.unnamed_fault_column() >= 0) name_fault<R>(row, first);
  return out;
}

}  // namespace qm::db
