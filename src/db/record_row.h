#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

// A nested record takes the next columns in its own order.
template <Described R>
void read_column(RowReader& row, R& out) {
  out = record_from_row<R>(row);
}

// Reads the next columns of the row as a record, one per described field in
// order; a column of an unexpected kind is left in the reader's status and
// fails the whole query.
template <Described R>
R record_from_row(RowReader& row) {
  R out{};
  for_each_field<R>([&](const auto& f) { read_column(row, out.*(f.member)); });
  return out;
}

}  // namespace qm::db
