#pragma once

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/json_string.h"
#include "core/json_writer.h"
#include "core/record_shape.h"
#include "core/records_json.h"
#include "db/record_row.h"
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

// The reply's text while a list is written into it: room is made in large
// steps and each small piece is copied straight in, so the many pieces of a
// long list do not each go through the string's own growth checks.
class RowText {
 public:
  explicit RowText(std::string& out) : out_(out), used_(out.size()) {
    out_.resize(std::max(out_.capacity(), used_ + 4096));
  }
  ~RowText() { out_.resize(used_); }
  RowText(const RowText&) = delete;
  RowText& operator=(const RowText&) = delete;

  void append(const char* p, std::size_t n) {
    std::memcpy(room(n), p, n);
    used_ += n;
  }
  void append(const std::string& text) { append(text.data(), text.size()); }
  void push_back(char c) {
    *room(1) = c;
    ++used_;
  }
  void integer(std::int64_t v) {
    char* at = room(20);  // the longest is "-9223372036854775808"
    used_ = static_cast<std::size_t>(std::to_chars(at, at + 20, v).ptr - out_.data());
  }

 private:
  char* room(std::size_t n) {
    if (out_.size() - used_ < n) out_.resize(std::max(out_.size() * 2, used_ + n));
    return out_.data() + used_;
  }
  std::string& out_;
  std::size_t used_;
};

// One column of a plain kind, as its JSON value.
template <class T>
void write_value(RowReader& row, RowText& out) {
  if constexpr (std::is_same_v<T, std::int64_t>) {
    out.integer(row.integer());
  } else if constexpr (std::is_same_v<T, std::optional<std::int64_t>>) {
    if (const auto v = row.optional_integer()) {
      out.integer(*v);
    } else {
      out.append("null", 4);
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    append_json_string_to(out, row.text_view());
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    if (const auto v = row.optional_text_view()) {
      append_json_string_to(out, *v);
    } else {
      out.append("null", 4);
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

// The columns of T, each after its literal; `literal` moves on past them.
template <class T>
void write_column(RowReader& row, RowText& out, const std::string*& literal) {
  if constexpr (Described<T>) {
    for_each_field<T>(
        [&](const auto& f) { write_column<typename std::remove_cvref_t<decltype(f)>::Kind>(row, out, literal); });
  } else {
    out.append(*literal++);
    write_value<T>(row, out);
  }
}

// The next columns of the row as one R.
template <Described R>
void write_record(RowReader& row, RowText& out) {
  const int first = row.position();
  const std::string* literal = row_literals<R>().data();
  write_column<R>(row, out, literal);
  out.append(*literal);
  if (row.unnamed_fault_column() >= 0) name_fault<R>(row, first);
}

// Every row of the query as one JSON list of R; the first column of an
// unexpected kind fails the whole list, as it fails query_all.
template <Described R, class... A>
Status write_rows(const Connection& conn, std::string_view sql, JsonWriter& w, const A&... args) {
  RowText out(w.raw_value());
  out.push_back('[');
  bool first = true;
  QM_TRY(for_each_row(
      conn, sql,
      [&](RowReader& reader) {
        if (!first) out.push_back(',');
        first = false;
        write_record<R>(reader, out);
      },
      args...));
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

// A reply that `write` writes straight from its statements into one buffer
// reserved from the last reply.
template <class Write>
Result<JsonText> written_reply(ReplySize& size, Write&& write) {
  JsonWriter w;
  w.reserve(size.guess());
  QM_TRY(std::forward<Write>(write)(w));
  size.remember(w.text().size());
  return JsonText{w.take()};
}

// A list command's reply: the rows written straight into one buffer.
template <Described R, class... A>
Result<JsonText> json_rows(const Connection& conn, std::string_view sql, ReplySize& size, const A&... args) {
  return written_reply(size, [&](JsonWriter& w) { return write_rows<R>(conn, sql, w, args...); });
}

}  // namespace qm::db
