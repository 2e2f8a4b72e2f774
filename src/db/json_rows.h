#pragma once

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/json_writer.h"
#include "core/record_shape.h"
#include "core/records_json.h"
#include "db/sqlite.h"

namespace qm::db {

// Writing a query's rows straight to JSON, field by described field, with no
// record built in between: a big list costs its statement and one reply
// buffer. The bytes are the ones write_json gives for the records that
// record_from_row would read from the same rows.
//
// What stands between a row's columns (the braces, the commas and the quoted
// keys) is the same for every row, so it is made once per record kind: one
// literal before each column and one after the last.

template <class T>
void add_row_literals(std::vector<std::string>& literals, std::string& pending) {
  if constexpr (Described<T>) {
    pending += '{';
    bool first = true;
    for_each_field<T>([&](const auto& f) {
      if (!first) pending += ',';
      first = false;
      append_json_string(pending, f.key);
      pending += ':';
      add_row_literals<typename std::remove_cvref_t<decltype(f)>::Kind>(literals, pending);
    });
    pending += '}';
  } else {
    literals.push_back(std::move(pending));
    pending.clear();
  }
}

template <Described R>
const std::vector<std::string>& row_literals() {
  static const std::vector<std::string> literals = [] {
    std::vector<std::string> out;
    std::string pending;
    add_row_literals<R>(out, pending);
    out.push_back(std::move(pending));
    return out;
  }();
  return literals;
}

inline void append_integer(std::string& out, std::int64_t v) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

inline void append_null(std::string& out) {
  out.append("null", 4);
}

// The columns of T, each after its literal; `literal` moves on past them.
template <class T>
void write_column(RowReader& row, std::string& out, const std::string*& literal) {
  if constexpr (Described<T>) {
    for_each_field<T>([&](const auto& f) {
      write_column<typename std::remove_cvref_t<decltype(f)>::Kind>(row, out, literal);
    });
  } else {
    out += *literal++;
    if constexpr (std::is_same_v<T, std::int64_t>) {
      append_integer(out, row.integer());
    } else if constexpr (std::is_same_v<T, std::optional<std::int64_t>>) {
      if (const auto v = row.optional_integer()) {
        append_integer(out, *v);
      } else {
        append_null(out);
      }
    } else if constexpr (std::is_same_v<T, std::string>) {
      append_json_string(out, row.text_view());
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
      if (const auto v = row.optional_text_view()) {
        append_json_string(out, *v);
      } else {
        append_null(out);
      }
    } else if constexpr (std::is_same_v<T, bool>) {
      if (row.integer() != 0) {
        out.append("true", 4);
      } else {
        out.append("false", 5);
      }
    } else {
      static_assert(Described<T>, "a column kind without a JSON form");
    }
  }
}

// Every row of the query as one JSON list of R; the first column of an
// unexpected kind fails the whole list, as it fails query_all.
template <Described R, class... A>
Status write_rows(const Connection& conn, std::string_view sql, JsonWriter& w, const A&... args) {
  QM_TRY_ASSIGN(Statement stmt, conn.prepare(sql));
  QM_TRY(stmt.bind_all(args...));
  const std::vector<std::string>& literals = row_literals<R>();
  std::string& out = w.raw_value();
  out.push_back('[');
  for (bool first = true;; first = false) {
    QM_TRY_ASSIGN(bool has_row, stmt.step());
    if (!has_row) break;
    if (!first) out.push_back(',');
    RowReader reader = stmt.row();
    const std::string* literal = literals.data();
    write_column<R>(reader, out, literal);
    out += *literal;
    QM_TRY(reader.status());
  }
  out.push_back(']');
  return ok_status();
}

// The size of a command's last reply, so the next one is reserved at once
// rather than grown (and copied) as it is written.
class ReplySize {
 public:
  std::size_t guess() const {
    const std::size_t last = last_.load(std::memory_order_relaxed);
    return std::max<std::size_t>(last + last / 16, 4096);
  }
  void remember(std::size_t bytes) { last_.store(bytes, std::memory_order_relaxed); }

 private:
  std::atomic<std::size_t> last_{0};
};

// A reply built from records that refer to tables of the command's own, so
// written before they go: one buffer reserved from the last reply.
template <class T>
JsonText json_reply(const T& value, ReplySize& size) {
  JsonWriter w;
  w.reserve(size.guess());
  write_json(w, value);
  size.remember(w.text().size());
  return JsonText{w.take()};
}

// A list command's reply: the rows written straight into one buffer.
template <Described R, class... A>
Result<JsonText> json_rows(const Connection& conn, std::string_view sql, ReplySize& size, const A&... args) {
  JsonWriter w;
  w.reserve(size.guess());
  QM_TRY(write_rows<R>(conn, sql, w, args...));
  size.remember(w.text().size());
  return JsonText{w.take()};
}

}  // namespace qm::db
