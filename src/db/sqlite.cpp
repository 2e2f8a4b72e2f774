/*
 * Wraps SQLite's C interface so that failures come back as a Status or Result carrying readable
 * text. Control runs from a connection to a prepared statement, whose parameters are bound before
 * it is stepped, and then to a RowReader that converts the current row's columns. Failed SQLite
 * calls get their wording from sqlite_error, while a value that cannot be converted is kept inside
 * the reader until status() or finished() reports it. Views into a row last only until the
 * statement moves on. A transaction rolls back on destruction unless its commit succeeded.
 */
#include "db/sqlite.h"

#include <charconv>
#include <cmath>

#include "core/utf8.h"
#include "db/connection_setup.h"
#include "db/write_refusal_text.h"

namespace qm::db {

// Picks the most specific text available: interruption, then a plain refusal text, then SQLite's
// message, then the bare code. The message belongs to the handle's latest failed call, so call
// this before using the handle again.
CommandError sqlite_error(sqlite3* handle, int rc) {
  // Nothing but the work clock interrupts a statement.
  if ((rc & 0xff) == SQLITE_INTERRUPT) return CommandError::database(over_time_text());
  if (handle != nullptr) {
    if (auto plain = write_refusal_text(handle, sqlite3_extended_errcode(handle))) {
      return CommandError::database(*std::move(plain));
    }
    if (const char* msg = sqlite3_errmsg(handle); msg != nullptr && *msg != '\0') {
      return CommandError::database(msg);
    }
  }
  return CommandError::database("Error code " + std::to_string(rc) + ": " + sqlite3_errstr(rc));
}

// Cuts only at semicolons where sqlite3_complete accepts the text since the last cut. In "INSERT
// INTO t VALUES('a;b'); SELECT 1" the first semicolon sits inside a literal and is passed over, so
// the result is the whole INSERT and " SELECT 1". The pieces are views into sql, whose buffer must
// outlive them.
std::vector<std::string_view> split_statements(std::string_view sql) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    if (sql[i] != ';') continue;
    // sqlite3_complete needs a NUL-terminated string, which a slice of sql is not, hence the copy.
    const std::string candidate(sql.substr(start, i + 1 - start));
    if (sqlite3_complete(candidate.c_str()) == 0) continue;
    out.push_back(sql.substr(start, i + 1 - start));
    start = i + 1;
  }
  // A last statement without a semicolon still counts; trailing white space does not.
  if (sql.find_first_not_of(" \t\r\n", start) != std::string_view::npos) out.push_back(sql.substr(start));
  return out;
}

CommandError no_rows_error() {
  return CommandError::no_rows();
}

Result<Connection> Connection::open(const std::string& path, int flags) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  // SQLite usually hands back a handle even when opening fails, so it gets its owner before rc is
  // examined. It is null only when SQLite could not allocate one.
  Connection conn(raw);
  if (rc != SQLITE_OK) {
    if (raw == nullptr) return CommandError::database("Error code " + std::to_string(rc) + ": " + sqlite3_errstr(rc));
    sqlite3_extended_result_codes(raw, 1);
    return sqlite_error(raw, sqlite3_extended_errcode(raw));
  }
  if (const int set_up = set_up_for_received_file(raw); set_up != SQLITE_OK) return sqlite_error(raw, set_up);
  conn.clock_->install(raw);
  return conn;
}

// Compiles only the first statement in sql; text after it is ignored because no tail pointer is
// requested. Use execute_batch for several.
Result<Statement> Connection::prepare(std::string_view sql) const {
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v2(handle(), sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return sqlite_error(handle(), rc);
  }
  return Statement(handle(), stmt);
}

// Each statement is compiled after the one before it has run, so a script can create a table and
// then use it. The first failure stops the batch, and what earlier statements did stays unless a
// transaction undoes it.
Status Connection::execute_batch(std::string_view sql) const {
  const char* tail = sql.data();
  const char* end = sql.data() + sql.size();
  while (tail < end) {
    sqlite3_stmt* raw = nullptr;
    const char* next = nullptr;
    const int rc = sqlite3_prepare_v2(handle(), tail, static_cast<int>(end - tail), &raw, &next);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(raw);
      return sqlite_error(handle(), rc);
    }
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw, &sqlite3_finalize);
    tail = next;
    if (!stmt) continue;  // only whitespace or a comment was left
    int step_rc;
    // Rows are discarded, but stepping must go on to the end for the statement to finish.
    while ((step_rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    if (step_rc != SQLITE_DONE) return sqlite_error(handle(), step_rc);
  }
  return ok_status();
}

std::int64_t Connection::last_insert_rowid() const {
  return sqlite3_last_insert_rowid(handle());
}
int Connection::changes() const {
  return sqlite3_changes(handle());
}

Status Statement::bind(int index, std::int64_t value) {
  const int rc = sqlite3_bind_int64(stmt_.get(), index, value);
  if (rc != SQLITE_OK) return sqlite_error(db_, rc);
  return ok_status();
}

// Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text need
// not outlive this call.
Status Statement::bind(int index, std::string_view value) {
  const int rc = sqlite3_bind_text64(stmt_.get(), index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc != SQLITE_OK) return sqlite_error(db_, rc);
  return ok_status();
}

Status Statement::bind(int index, std::nullptr_t) {
  const int rc = sqlite3_bind_null(stmt_.get(), index);
  if (rc != SQLITE_OK) return sqlite_error(db_, rc);
  return ok_status();
}

Result<bool> Statement::step() {
  const int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return sqlite_error(db_, rc);
}

void Statement::reset() {
  sqlite3_reset(stmt_.get());
  // sqlite3_reset keeps the bound values; without this a parameter left unbound in the next run
  // would reuse the old one.
  sqlite3_clear_bindings(stmt_.get());
}

namespace {

constexpr std::size_t kShownTextLength = 40;

std::string_view bytes_of(sqlite3_stmt* stmt, int column) {
  const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, column));
  return {p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))};
}

std::string_view text_of(sqlite3_stmt* stmt, int column) {
  // The pointer is fetched before the length because this call may convert the value to UTF-8, and
  // the length must be that of the converted text.
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return {p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))};
}

// A whole number written as SQLite writes one: an optional minus, then digits
// without a leading zero; nothing before or after.
std::optional<std::int64_t> whole_number_text(std::string_view text) {
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  if (digits.empty() || (digits.size() > 1 && digits[0] == '0') || text == "-0") return std::nullopt;
  std::int64_t value = 0;
  // Overflow and leftovers are both refused: "9223372036854775808" is one too large, and "12 "
  // stops at the space.
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (fault != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The real number as a whole number when it is one that fits.
std::optional<std::int64_t> whole_number_real(double value) {
  constexpr double kTwoTo63 = 9223372036854775808.0;
  // The upper bound is exclusive because 2^63 itself does not fit in 64 signed bits. The negated
  // comparison also rejects NaN, and the range is tested before the cast, which is undefined
  // outside it. So 3.0 gives 3 and 3.5 gives nothing.
  if (!(value >= -kTwoTo63 && value < kTwoTo63) || value != std::trunc(value)) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

std::string real_text(double value) {
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  return std::string(buf, end);
}

std::string quoted(std::string_view text) {
  return "\"" + shown_utf8(text, kShownTextLength) + "\"";
}

}  // namespace

// The first error sticks: later conversions stop here and cannot overwrite it.
bool RowReader::readable(int column) {
  if (error_) return false;
  if (column < count_) return true;
  error_ = "Column index " + std::to_string(column) + " read past the row's " + std::to_string(count_) + " columns";
  return false;
}

void RowReader::value_fault(int column, std::string what) {
  const char* name = sqlite3_column_name(stmt_, column);
  fault_column_ = column;
  error_ = "Column " + std::string(name ? name : "") + " (index " + std::to_string(column) + ") " + what;
  // Kept apart from the full message so that name_fault can put the record and field in place of
  // the column name and index.
  what_ = std::move(what);
}

void RowReader::name_fault(const std::string& record, std::string_view field) {
  error_ = record + ": " + std::string(field) + " " + what_;
  named_ = true;
}

// An empty result means either an allowed NULL or a fault; only the reader's status tells them
// apart.
std::optional<std::int64_t> RowReader::converted_integer(int column, bool allow_null) {
  if (!readable(column)) return std::nullopt;
  // The type is asked for before any value is fetched, since a conversion leaves it undefined.
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL:
      if (!allow_null) value_fault(column, "is empty where a whole number belongs");
      return std::nullopt;
    case SQLITE_FLOAT: {
      const double value = sqlite3_column_double(stmt_, column);
      if (const auto whole = whole_number_real(value)) return whole;
      value_fault(column, "holds the number " + real_text(value) + " where a whole number belongs");
      return std::nullopt;
    }
    case SQLITE_TEXT: {
      const std::string_view text = text_of(stmt_, column);
      if (const auto whole = whole_number_text(text)) return whole;
      value_fault(column, "holds the text " + quoted(text) + " where a whole number belongs");
      return std::nullopt;
    }
    default: {  // a blob
      const std::string_view bytes = bytes_of(stmt_, column);
      if (valid_utf8(bytes)) {
        if (const auto whole = whole_number_text(bytes)) return whole;
      }
      value_fault(column, "holds a blob where a whole number belongs");
      return std::nullopt;
    }
  }
}

std::optional<std::string_view> RowReader::converted_text(int column, bool allow_null) {
  if (!readable(column)) return std::nullopt;
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL:
      if (!allow_null) value_fault(column, "is empty where a text belongs");
      return std::nullopt;
    case SQLITE_INTEGER:
      return text_of(stmt_, column);
    case SQLITE_FLOAT: {
      // SQLite writes a real with 15 digits: taken only when it reads back as the same number.
      const double value = sqlite3_column_double(stmt_, column);
      const std::string_view text = text_of(stmt_, column);
      double read_back = 0;
      const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), read_back);
      // 0.5 passes as "0.5". The sum 0.1 + 0.2 is written "0.3", which reads back as a different
      // number, so it is a fault.
      if (fault == std::errc{} && end == text.data() + text.size() && read_back == value) return text;
      value_fault(column, "holds the number " + real_text(value) + ", which has no exact text form");
      return std::nullopt;
    }
    case SQLITE_TEXT:
      // On invalid UTF-8 this yields an empty text, not an empty optional, so the caller must
      // check the status.
      return utf8_text(column);
    default: {  // a blob
      const std::string_view bytes = bytes_of(stmt_, column);
      if (valid_utf8(bytes)) return bytes;
      value_fault(column, "holds a blob that is not UTF-8 text");
      return std::nullopt;
    }
  }
}

// SQLite stores whatever bytes it is given; text that is not UTF-8 would make
// the reply invalid JSON, and no reading of it keeps every byte, so it fails
// the read.
std::string_view RowReader::utf8_text(int column) {
  const std::string_view out = text_of(stmt_, column);
  if (!valid_utf8(out)) {
    value_fault(column, "holds text that is not valid UTF-8");
    return {};
  }
  return out;
}

// Serves error messages, so it ignores a fault already recorded and never adds one. Text is taken
// as raw bytes, without the UTF-8 check that reading applies.
std::optional<std::string> RowReader::shown_value(int column) const {
  if (column >= count_) return std::nullopt;
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL:
      return std::nullopt;
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_column_int64(stmt_, column));
    case SQLITE_FLOAT:
      return real_text(sqlite3_column_double(stmt_, column));
    default:
      return quoted(bytes_of(stmt_, column));
  }
}

Status RowReader::status() const {
  if (error_) return CommandError::database(*error_);
  return ok_status();
}

Status RowReader::finished() {
  // Catches a reader out of step with its query: taking 3 of 5 columns fails unless the rest are
  // skipped. An earlier error is kept.
  if (!error_ && column_ != count_) {
    error_ = "Row read with " + std::to_string(column_) + " of its " + std::to_string(count_) + " columns";
  }
  return status();
}

Result<Transaction> Transaction::begin(const Connection& conn) {
  // IMMEDIATE takes the write lock now, so contention shows up here and not at the first write,
  // after reads have been done.
  QM_TRY(conn.execute_batch("BEGIN IMMEDIATE"));
  return Transaction(&conn);
}

// Call this at most once after success, as conn_ is null from then on.
Status Transaction::commit() {
  Status status = conn_->execute_batch("COMMIT");
  if (status.ok()) conn_ = nullptr;  // a failed commit is rolled back on destruction
  return status;
}

Transaction::~Transaction() {
  if (conn_ == nullptr) return;
  // The rollback gets time of its own: the command's may be up.
  conn_->start_clock();
  (void)conn_->execute_batch("ROLLBACK");
}

}  // namespace qm::db
