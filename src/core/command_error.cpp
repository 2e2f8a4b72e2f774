/*
 * Words a command error as plain text and as the JSON that rejects a call. Only a validation
 * failure becomes an object; the other kinds become the string that text() gives.
 */
#include "core/command_error.h"

#include "core/json_writer.h"

namespace qm {

namespace {
// Merges several lambdas into one callable, so that std::visit picks by the alternative held; an
// alternative left without a matching lambda does not compile.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
}  // namespace

// A validation failure with code "a" and message "b" reads "validation_failed:a: b".
std::string CommandError::text() const {
  return std::visit(Overloaded{
                        [](const Database& e) { return "Database error: " + e.detail; },
                        [](const NoRows&) { return std::string("Database error: Query returned no rows"); },
                        [](const NotFound&) { return std::string("Not found"); },
                        [](const FileNotFound& e) { return "File not found: " + e.path; },
                        [](const Message& e) { return e.text; },
                        [](const Validation& e) { return "validation_failed:" + e.code + ": " + e.message; },
                    },
                    value_);
}

std::string command_error_to_json(const CommandError& error) {
  JsonWriter w;
  if (const auto* v = std::get_if<CommandError::Validation>(&error.value())) {
    w.begin_object();
    w.field("code", v->code);
    w.field("message", v->message);
    w.end_object();
  } else {
    w.value(error.text());
  }
  return w.take();
}

}  // namespace qm
