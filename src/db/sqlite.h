#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "db/work_clock.h"

namespace qm::db {

// The Database error for a failed SQLite call: SQLite's own message where the
// connection captured one, else the extended code and its description.
CommandError sqlite_error(sqlite3* handle, int rc);
CommandError no_rows_error();

class Statement;

// Splits a script into its statements, each ending with its semicolon, where
// SQLite itself would end them (quotes, comments and trigger bodies kept).
std::vector<std::string_view> split_statements(std::string_view sql);

// Owns one connection; closing finalizes nothing by itself, so statements are
// owned separately and always die first (they hold the connection by pointer).
// Every connection is set up for a file from anyone (connection_setup.h) and
// carries its work clock, started when it opens.
class Connection {
 public:
  static Result<Connection> open(const std::string& path, int flags);

  // A new command's time starts now (work_clock.h).
  void start_clock() const { clock_->start(); }

  sqlite3* handle() const { return db_.get(); }
  Result<Statement> prepare(std::string_view sql) const;
  // Runs the statements of a script one after another up to the first failure.
  Status execute_batch(std::string_view sql) const;
  std::int64_t last_insert_rowid() const;
  int changes() const;

 private:
  struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  explicit Connection(sqlite3* db) : db_(db) {}
  // Declared first so that it outlives the connection that calls it.
  std::unique_ptr<WorkClock> clock_ = std::make_unique<WorkClock>();
  std::unique_ptr<sqlite3, Closer> db_;
};

// Reads one row column by column, in order. A column of another storage
// class than the one wanted is read the way SQLite converts it where that
// loses nothing (a whole number as text, a whole number stored as text or as
// a real, a blob that holds UTF-8 text as text); any other value fails the
// whole read, and so does a read that takes more or fewer columns than the
// statement has: a record whose description and column list differ fails
// loudly rather than reading a missing column as NULL. A failed value is
// told by its column until a record reader names the record and the field
// it belongs to (record_row.h).
// Written here so that a long list's many columns each cost their SQLite
// calls and little else.
class RowReader {
 public:
  RowReader(sqlite3_stmt* stmt) : stmt_(stmt), count_(sqlite3_column_count(stmt)) {}  // NOLINT
  std::int64_t integer() {
    const int c = column_++;
    if (holds(c, SQLITE_INTEGER)) return sqlite3_column_int64(stmt_, c);
    return converted_integer(c, false).value_or(0);
  }
  std::string text() { return std::string(text_view()); }
  std::optional<std::int64_t> optional_integer() {
    const int c = column_++;
    const int type = type_of(c);
    if (type == SQLITE_INTEGER) return sqlite3_column_int64(stmt_, c);
    if (type == SQLITE_NULL) return std::nullopt;
    return converted_integer(c, true);
  }
  std::optional<std::string> optional_text() {
    const auto view = optional_text_view();
    if (!view) return std::nullopt;
    return std::string(*view);
  }
  // The same texts as views into the statement's row, valid until it steps.
  std::string_view text_view() {
    const int c = column_++;
    if (holds(c, SQLITE_TEXT)) return utf8_text(c);
    return converted_text(c, false).value_or(std::string_view());
  }
  std::optional<std::string_view> optional_text_view() {
    const int c = column_++;
    const int type = type_of(c);
    if (type == SQLITE_TEXT) return utf8_text(c);
    if (type == SQLITE_NULL) return std::nullopt;
    return converted_text(c, true);
  }
  void skip() { ++column_; }
  // Passes over the rest of the row, for a statement whose last columns are
  // not wanted (a pragma's fixed set).
  void skip_rest() { column_ = count_; }
  // The next column as an integer without reading past it, to look up a
  // record's id before reading the record.
  std::int64_t peek_integer() const { return sqlite3_column_int64(stmt_, column_); }
  // The index of the next column to be read.
  int position() const { return column_; }
  Status status() const;
  // The status once the row is read: a column left unread fails it too.
  Status finished();

  // The column of a value that failed and is not yet named, else -1.
  int unnamed_fault_column() const { return error_ && !named_ ? fault_column_ : -1; }
  // Names that value: `record` as the user knows it, and the field's key.
  void name_fault(const std::string& record, std::string_view field);
  // A column's value as it may be shown in a text (an id, a scene number, a
  // name), read as it is stored; none for NULL.
  std::optional<std::string> shown_value(int column) const;

 private:
  // The column's storage class, or 0 when it cannot be read (an earlier
  // failure, or no such column); the common kinds are taken here, inline.
  int type_of(int column) const { return !error_ && column < count_ ? sqlite3_column_type(stmt_, column) : 0; }
  bool holds(int column, int wanted) const { return type_of(column) == wanted; }
  std::optional<std::int64_t> converted_integer(int column, bool allow_null);
  std::optional<std::string_view> converted_text(int column, bool allow_null);
  // Whether the read may go on: no earlier failure, and a column to read.
  bool readable(int column);
  void value_fault(int column, std::string what);
  std::string_view utf8_text(int column);
  sqlite3_stmt* stmt_;
  int count_;
  int column_ = 0;
  std::optional<std::string> error_;
  std::string what_;  // what is wrong with the failed value, after its column's or field's name
  int fault_column_ = -1;
  bool named_ = false;
};

class Statement {
 public:
  // Parameters are numbered from 1, as SQLite counts them.
  Status bind(int index, std::int64_t value);
  Status bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
  Status bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
  Status bind(int index, std::string_view value);
  Status bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
  Status bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Status bind(int index, std::nullptr_t);
  template <class T>
  Status bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bind(index, nullptr);
  }
  template <class... A>
  Status bind_all(const A&... args) {
    int index = 0;
    Status status = ok_status();
    ((status.ok() ? (void)(status = bind(++index, args)) : void()), ...);
    return status;
  }

  // True when a row is ready, false when the statement is done.
  Result<bool> step();
  // Makes the statement ready for new bindings, as when run once per element.
  void reset();
  RowReader row() const { return RowReader(stmt_.get()); }
  sqlite3_stmt* handle() const { return stmt_.get(); }

 private:
  friend class Connection;
  struct Finalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
  };
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

// Runs a statement that returns no rows; gives the count of changed rows.
template <class... A>
Result<int> execute(const Connection& conn, std::string_view sql, const A&... args) {
  QM_TRY_ASSIGN(Statement stmt, conn.prepare(sql));
  QM_TRY(stmt.bind_all(args...));
  QM_TRY_ASSIGN(bool has_row, stmt.step());
  (void)has_row;
  return conn.changes();
}

// Hands every row of a query to `each` in turn, which reads all its columns;
// the first failed step or column read (left in the reader's status) ends
// the query with its error.
template <class Each, class... A>
Status for_each_row(const Connection& conn, std::string_view sql, Each&& each, const A&... args) {
  QM_TRY_ASSIGN(Statement stmt, conn.prepare(sql));
  QM_TRY(stmt.bind_all(args...));
  for (;;) {
    QM_TRY_ASSIGN(bool has_row, stmt.step());
    if (!has_row) return ok_status();
    RowReader reader = stmt.row();
    each(reader);
    QM_TRY(reader.finished());
  }
}

// Every row of a query, each through the mapper.
template <class Map, class... A>
auto query_all(const Connection& conn, std::string_view sql, Map map, const A&... args)
    -> Result<std::vector<decltype(map(std::declval<RowReader&>()))>> {
  std::vector<decltype(map(std::declval<RowReader&>()))> rows;
  QM_TRY(for_each_row(
      conn, sql, [&](RowReader& reader) { rows.push_back(map(reader)); }, args...));
  return rows;
}

// The first row of a query; "Query returned no rows" when there is none.
template <class Map, class... A>
auto query_one(const Connection& conn, std::string_view sql, Map map, const A&... args)
    -> Result<decltype(map(std::declval<RowReader&>()))> {
  QM_TRY_ASSIGN(Statement stmt, conn.prepare(sql));
  QM_TRY(stmt.bind_all(args...));
  QM_TRY_ASSIGN(bool has_row, stmt.step());
  if (!has_row) return no_rows_error();
  RowReader reader = stmt.row();
  auto value = map(reader);
  QM_TRY(reader.finished());
  return value;
}

// A write transaction that rolls back unless committed. It takes the write
// lock at its start: a transaction that reads first and upgrades later fails
// at once when another program is writing the file, without waiting for the
// busy timeout, while a start that finds the file busy waits like any write.
class Transaction {
 public:
  static Result<Transaction> begin(const Connection& conn);
  Status commit();
  Transaction(Transaction&& other) noexcept : conn_(other.conn_) { other.conn_ = nullptr; }
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();

 private:
  explicit Transaction(const Connection* conn) : conn_(conn) {}
  const Connection* conn_;
};

}  // namespace qm::db
