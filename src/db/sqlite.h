#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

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
class Connection {
 public:
  static Result<Connection> open(const std::string& path, int flags);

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
  std::unique_ptr<sqlite3, Closer> db_;
};

// Reads one row column by column, in order; the first column of an
// unexpected storage class fails the whole read, and so does a read that
// takes more or fewer columns than the statement has: a record whose
// description and column list differ fails loudly rather than reading a
// missing column as NULL.
// Written here so that a long list's many columns each cost their SQLite
// calls and little else.
class RowReader {
 public:
  RowReader(sqlite3_stmt* stmt) : stmt_(stmt), count_(sqlite3_column_count(stmt)) {}  // NOLINT
  std::int64_t integer() {
    const int c = column_++;
    return expect(c, false, SQLITE_INTEGER) ? sqlite3_column_int64(stmt_, c) : 0;
  }
  std::string text() { return std::string(text_view()); }
  std::optional<std::int64_t> optional_integer() {
    const int c = column_++;
    if (!expect(c, true, SQLITE_INTEGER)) return std::nullopt;
    return sqlite3_column_int64(stmt_, c);
  }
  std::optional<std::string> optional_text() {
    const auto view = optional_text_view();
    if (!view) return std::nullopt;
    return std::string(*view);
  }
  // The same texts as views into the statement's row, valid until it steps.
  std::string_view text_view() {
    const int c = column_++;
    if (!expect(c, false, SQLITE_TEXT)) return {};
    return utf8_text(c);
  }
  std::optional<std::string_view> optional_text_view() {
    const int c = column_++;
    if (!expect(c, true, SQLITE_TEXT)) return std::nullopt;
    return utf8_text(c);
  }
  void skip() { ++column_; }
  // Passes over the rest of the row, for a statement whose last columns are
  // not wanted (a pragma's fixed set).
  void skip_rest() { column_ = count_; }
  // The next column as an integer without reading past it, to look up a
  // record's id before reading the record.
  std::int64_t peek_integer() const { return sqlite3_column_int64(stmt_, column_); }
  Status status() const;
  // The status once the row is read: a column left unread fails it too.
  Status finished();

 private:
  // Whether the column holds the wanted kind; NULL, where allowed, is not it
  // but no failure either.
  bool expect(int column, bool allow_null, int wanted) {
    if (error_) return false;
    if (column >= count_) return past_last(column);
    const int type = sqlite3_column_type(stmt_, column);
    if (type == wanted || (allow_null && type == SQLITE_NULL)) return type == wanted;
    return wrong_kind(column, type);
  }
  bool wrong_kind(int column, int type);
  bool past_last(int column);
  std::string_view utf8_text(int column);
  sqlite3_stmt* stmt_;
  int count_;
  int column_ = 0;
  std::optional<std::string> error_;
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
