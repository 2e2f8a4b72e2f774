#include "db/sqlite.h"

#include "core/utf8.h"
#include "db/write_refusal_text.h"

namespace qm::db {

CommandError sqlite_error(sqlite3* handle, int rc) {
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

std::vector<std::string_view> split_statements(std::string_view sql) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    if (sql[i] != ';') continue;
    const std::string candidate(sql.substr(start, i + 1 - start));
    if (sqlite3_complete(candidate.c_str()) == 0) continue;
    out.push_back(sql.substr(start, i + 1 - start));
    start = i + 1;
  }
  if (sql.find_first_not_of(" \t\r\n", start) != std::string_view::npos) out.push_back(sql.substr(start));
  return out;
}

CommandError no_rows_error() {
  return CommandError::no_rows();
}

Result<Connection> Connection::open(const std::string& path, int flags) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  Connection conn(raw);
  if (rc != SQLITE_OK) {
    if (raw == nullptr) return CommandError::database("Error code " + std::to_string(rc) + ": " + sqlite3_errstr(rc));
    sqlite3_extended_result_codes(raw, 1);
    return sqlite_error(raw, sqlite3_extended_errcode(raw));
  }
  return conn;
}

Result<Statement> Connection::prepare(std::string_view sql) const {
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v2(handle(), sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return sqlite_error(handle(), rc);
  }
  return Statement(handle(), stmt);
}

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
  sqlite3_clear_bindings(stmt_.get());
}

namespace {
const char* storage_class_name(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "Integer";
    case SQLITE_FLOAT:
      return "Real";
    case SQLITE_TEXT:
      return "Text";
    case SQLITE_BLOB:
      return "Blob";
    default:
      return "Null";
  }
}
}  // namespace

bool RowReader::wrong_kind(int column, int type) {
  const char* name = sqlite3_column_name(stmt_, column);
  error_ = std::string("Invalid column type ") + storage_class_name(type) + " at index: " + std::to_string(column) +
           ", name: " + (name ? name : "");
  return false;
}

// SQLite stores whatever bytes it is given; text that is not UTF-8 would make
// the reply invalid JSON, so it fails the read like a wrong storage class.
std::string_view RowReader::utf8_text(int column) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  const std::string_view out(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
  if (!valid_utf8(out)) {
    const char* name = sqlite3_column_name(stmt_, column);
    error_ = "Invalid UTF-8 text at index: " + std::to_string(column) + ", name: " + (name ? name : "");
    return {};
  }
  return out;
}

bool RowReader::past_last(int column) {
  error_ = "Column index " + std::to_string(column) + " read past the row's " + std::to_string(count_) + " columns";
  return false;
}

Status RowReader::status() const {
  if (error_) return CommandError::database(*error_);
  return ok_status();
}

Status RowReader::finished() {
  if (!error_ && column_ != count_) {
    error_ = "Row read with " + std::to_string(column_) + " of its " + std::to_string(count_) + " columns";
  }
  return status();
}

Result<Transaction> Transaction::begin(const Connection& conn) {
  QM_TRY(conn.execute_batch("BEGIN IMMEDIATE"));
  return Transaction(&conn);
}

Status Transaction::commit() {
  Status status = conn_->execute_batch("COMMIT");
  if (status.ok()) conn_ = nullptr;  // a failed commit is rolled back on destruction
  return status;
}

Transaction::~Transaction() {
  if (conn_ != nullptr) (void)conn_->execute_batch("ROLLBACK");
}

}  // namespace qm::db
