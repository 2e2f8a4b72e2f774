#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/record_shape.h"
#include "db/sqlite.h"

namespace qm::db {

// The SQL that names a stored record's columns, made from its description so
// that a statement reads and writes exactly the fields the record has.

// Whether every field of R is one column (no nested record or list).
template <Described R>
constexpr bool stored_flat() {
  bool flat = true;
  for_each_field<R>([&](const auto& f) {
    using Kind = typename std::remove_cvref_t<decltype(f)>::Kind;
    flat = flat && !Described<Kind> && !IsList<Kind>::value && !IsReference<Kind>::value;
  });
  return flat;
}

// "id, scene_number, ..." in the order of R's fields, each qualified with
// `alias` when one is given ("s.id, s.scene_number, ...").
template <Described R>
std::string column_list(std::string_view alias = {}) {
  static_assert(stored_flat<R>(), "a record stored in one table has plain fields only");
  std::string out;
  for_each_field<R>([&](const auto& f) {
    if (!out.empty()) out += ", ";
    if (!alias.empty()) out.append(alias).append(".");
    out += f.column();
  });
  return out;
}

// "SELECT <R's columns> FROM table", completed by a WHERE, an ORDER BY or both.
template <Described R>
std::string select_from(std::string_view table) {
  return "SELECT " + column_list<R>() + " FROM " + std::string(table);
}

// A record that is written, not read: every field but its `id` is a column,
// each bound to its own parameter, numbered from 1 in the order of the fields.
inline constexpr std::string_view kIdKey = "id";

template <Described R>
constexpr int written_field_count() {
  int n = 0;
  for_each_field<R>([&](const auto& f) { n += f.key == kIdKey ? 0 : 1; });
  return n;
}

// The parameter ("?3") that carries R's field `key` in a write of R.
template <Described R>
std::string parameter_of(std::string_view key) {
  int number = 0;
  int found = 0;
  for_each_field<R>([&](const auto& f) {
    if (f.key == kIdKey) return;
    ++number;
    if (f.key == key) found = number;
  });
  return found == 0 ? std::string() : "?" + std::to_string(found);
}

// The parameter after the written fields, for the row's id in a WHERE.
template <Described R>
std::string id_parameter() {
  return "?" + std::to_string(written_field_count<R>() + 1);
}

// The value a field is written with, given its key and its parameter: the
// parameter itself unless a write gives that field an expression of it.
using WrittenValue = std::function<std::string(std::string_view key, const std::string& parameter)>;

inline std::string plain_value(std::string_view, const std::string& parameter) {
  return parameter;
}

// "UPDATE table SET a = ?1, b = ?2 ... WHERE id = ?N", the id after the fields.
template <Described R>
std::string update_statement(std::string_view table, const WrittenValue& value = plain_value) {
  static_assert(stored_flat<R>(), "a record stored in one table has plain fields only");
  std::string out = "UPDATE " + std::string(table) + " SET ";
  bool first = true;
  for_each_field<R>([&](const auto& f) {
    if (f.key == kIdKey) return;
    if (!first) out += ", ";
    first = false;
    out.append(f.column()).append(" = ").append(value(f.key, parameter_of<R>(f.key)));
  });
  return out + " WHERE id = " + id_parameter<R>();
}

// "INSERT INTO table (a, b, ...) VALUES (?1, ?2, ...)".
template <Described R>
std::string insert_statement(std::string_view table, const WrittenValue& value = plain_value) {
  static_assert(stored_flat<R>(), "a record stored in one table has plain fields only");
  std::string columns;
  std::string values;
  for_each_field<R>([&](const auto& f) {
    if (f.key == kIdKey) return;
    if (!columns.empty()) {
      columns += ", ";
      values += ", ";
    }
    columns += f.column();
    values += value(f.key, parameter_of<R>(f.key));
  });
  return "INSERT INTO " + std::string(table) + " (" + columns + ") VALUES (" + values + ")";
}

// Runs a write made by update_statement or insert_statement: the record's
// fields but its id bound in order, then `after` (the id of an update).
template <Described R, class... A>
Result<int> execute_written(const Connection& conn, std::string_view sql, const R& record, const A&... after) {
  QM_TRY_ASSIGN(Statement stmt, conn.prepare(sql));
  int index = 0;
  Status status = ok_status();
  for_each_field<R>([&](const auto& f) {
    if (f.key == kIdKey || !status.ok()) return;
    status = stmt.bind(++index, record.*(f.member));
  });
  QM_TRY(status);
  ((status.ok() ? (void)(status = stmt.bind(++index, after)) : void()), ...);
  QM_TRY(status);
  QM_TRY_ASSIGN(bool has_row, stmt.step());
  (void)has_row;
  return conn.changes();
}

// Whether two records describe the same stored fields (keys and columns in
// the same order, ids aside): a record's input and the record it is read as.
template <Described A, Described B>
constexpr bool same_written_fields() {
  constexpr int n = written_field_count<A>();
  if (n != written_field_count<B>()) return false;
  std::string_view a_keys[n > 0 ? n : 1]{};
  std::string_view a_columns[n > 0 ? n : 1]{};
  int i = 0;
  for_each_field<A>([&](const auto& f) {
    if (f.key == kIdKey) return;
    a_keys[i] = f.key;
    a_columns[i++] = f.column();
  });
  bool same = true;
  i = 0;
  for_each_field<B>([&](const auto& f) {
    if (f.key == kIdKey) return;
    same = same && a_keys[i] == f.key && a_columns[i] == f.column();
    ++i;
  });
  return same;
}

}  // namespace qm::db
