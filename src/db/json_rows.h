#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json_writer.h"
#include "core/record_shape.h"
#include "core/records_json.h"
#include "db/sqlite.h"

namespace qm::db {

// Writing a query's rows straight to JSON, field by described field, with no
// record built in between: a big list costs its statement and one reply
// buffer. The bytes are the ones write_json gives for the records that
// record_from_row would read from the same rows.

template <class T>
void write_column(RowReader& row, JsonWriter& w) {
  if constexpr (std::is_same_v<T, std::int64_t>) {
    w.value(row.integer());
  } else if constexpr (std::is_same_v<T, std::optional<std::int64_t>>) {
    w.value(row.optional_integer());
  } else if constexpr (std::is_same_v<T, std::string>) {
    w.value(row.text_view());
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    w.value(row.optional_text_view());
  } else if constexpr (std::is_same_v<T, bool>) {
    w.value(row.integer() != 0);
  } else {
    static_assert(Described<T>, "a column kind without a JSON form");
    w.begin_object();
    for_each_field<T>([&](const auto& f) {
      w.key(f.key);
      write_column<typename std::remove_cvref_t<decltype(f)>::Kind>(row, w);
    });
    w.end_object();
  }
}

// Every row of the query as one JSON list of R; the first column of an
// unexpected kind fails the whole list, as it fails query_all.
template <Described R, class... A>
Status write_rows(const Connection& conn, std::string_view sql, JsonWriter& w, const A&... args) {
  QM_TRY_ASSIGN(Statement stmt, conn.prepare(sql));
  QM_TRY(stmt.bind_all(args...));
  w.begin_array();
  for (;;) {
    QM_TRY_ASSIGN(bool has_row, stmt.step());
    if (!has_row) break;
    RowReader reader = stmt.row();
    write_column<R>(reader, w);
    QM_TRY(reader.status());
  }
  w.end_array();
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
