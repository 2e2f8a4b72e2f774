#pragma once

#include <string>
#include <variant>

namespace qm {

// The one error type of every command. The page tells failures apart by their
// text, or by the code of a validation failure, so the texts are interface.
class CommandError {
 public:
  struct Database {
    std::string detail;
  };
  // A read of one row that found none; some commands answer it their own way.
  struct NoRows {};
  struct NotFound {};
  struct FileNotFound {
    std::string path;
  };
  struct Message {
    std::string text;
  };
  struct Validation {
    std::string code;
    std::string message;
  };
  using Variant = std::variant<Database, NoRows, NotFound, FileNotFound, Message, Validation>;

  CommandError(Variant v) : value_(std::move(v)) {}  // NOLINT: implicit by design

  static CommandError database(std::string detail) { return CommandError(Database{std::move(detail)}); }
  static CommandError no_rows() { return CommandError(NoRows{}); }
  static CommandError not_found() { return CommandError(NotFound{}); }
  static CommandError file_not_found(std::string path) { return CommandError(FileNotFound{std::move(path)}); }
  static CommandError message(std::string text) { return CommandError(Message{std::move(text)}); }
  static CommandError validation(std::string code, std::string message) {
    return CommandError(Validation{std::move(code), std::move(message)});
  }

  const Variant& value() const { return value_; }
  bool is_no_rows() const { return std::holds_alternative<NoRows>(value_); }
  std::string text() const;

 private:
  Variant value_;
};

// The JSON value that rejects the page's call, as compact JSON text: an object
// with "code" and "message" for a validation failure, otherwise a string.
std::string command_error_to_json(const CommandError& error);

}  // namespace qm
