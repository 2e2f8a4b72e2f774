#pragma once

#include <optional>
#include <utility>
#include <variant>

#include "core/command_error.h"

namespace qm {

// A command's result or its CommandError: failures travel as values.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}             // NOLINT
  Result(CommandError error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  const T& value() const& { return std::get<0>(v_); }
  T& operator*() & { return value(); }
  T* operator->() { return &value(); }
  const CommandError& error() const& { return std::get<1>(v_); }
  CommandError&& error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, CommandError> v_;
};

// A command or step that has nothing to give back on success.
struct Unit {};
using Status = Result<Unit>;
inline Status ok_status() {
  return Unit{};
}

}  // namespace qm

// Propagates a failed Result out of the enclosing function, else binds its value.
#define QM_CONCAT_INNER(a, b) a##b
#define QM_CONCAT(a, b) QM_CONCAT_INNER(a, b)
#define QM_TRY_ASSIGN(decl, expr) QM_TRY_ASSIGN_IMPL(QM_CONCAT(qm_try_, __LINE__), decl, expr)
#define QM_TRY_ASSIGN_IMPL(tmp, decl, expr)     \
  auto tmp = (expr);                            \
  if (!tmp.ok()) return std::move(tmp).error(); \
  decl = std::move(tmp).value()
#define QM_TRY(expr)                                                  \
  do {                                                                \
    auto qm_try_status = (expr);                                      \
    if (!qm_try_status.ok()) return std::move(qm_try_status).error(); \
  } while (0)
