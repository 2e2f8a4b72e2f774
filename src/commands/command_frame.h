#pragma once

#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#include "commands/db_command.h"
#include "core/command_args.h"
#include "core/dispatch.h"

namespace qm {

// One argument of a command: its key and the kind its value is read as.
// A required argument must be present and not null; an optional one may be
// absent or null.
template <class T>
struct RequiredArg {
  std::string_view key;
};
template <class T>
struct OptionalArg {
  std::string_view key;
};

template <class T>
constexpr RequiredArg<T> arg(std::string_view key) {
  return {key};
}
template <class T>
constexpr OptionalArg<T> optional_arg(std::string_view key) {
  return {key};
}

template <class T>
T read_arg(ArgReader& reader, const RequiredArg<T>& a) {
  return reader.required<T>(a.key);
}
template <class T>
std::optional<T> read_arg(ArgReader& reader, const OptionalArg<T>& a) {
  return reader.optional<T>(a.key);
}

// Reads the declared arguments in their order (a braced list is evaluated
// left to right), then hands them to `then`; the first failing argument
// rejects the call instead.
template <class Then, class... A>
CommandReply with_args(const CommandRequest& req, const std::tuple<A...>& args, Then&& then) {
  ArgReader reader(req);
  auto values = std::apply([&](const auto&... a) { return std::tuple{read_arg(reader, a)...}; }, args);
  if (reader.failure()) return reject_args(*reader.failure());
  return std::apply(std::forward<Then>(then), values);
}

// A command on the open project: its arguments are read, then the body runs
// on the connection under the lock, `body(connection, arguments...)`, and its
// result (or error) is the reply, written after the lock is released.
template <class Body, class... A>
CommandEntry project_command(std::string_view name, Body body, A... args) {
  return {name, [body, declared = std::tuple{args...}](const CommandRequest& req) {
            return with_args(req, declared, [&](const auto&... values) {
              return reply_with(with_db(req.db, [&](db::Connection& conn) { return body(conn, values...); }));
            });
          }};
}

// A command that needs no open project, or that answers some calls before
// taking the lock: `body(request, arguments...)` gives the result.
template <class Body, class... A>
CommandEntry request_command(std::string_view name, Body body, A... args) {
  return {name, [body, declared = std::tuple{args...}](const CommandRequest& req) {
            return with_args(req, declared, [&](const auto&... values) { return reply_with(body(req, values...)); });
          }};
}

}  // namespace qm
