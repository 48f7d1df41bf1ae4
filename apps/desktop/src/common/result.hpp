#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace quilmora {

// A failure as a short lower-case code ("bad_request", "io", "disk_full") plus an optional detail for logs.
struct Error {
  std::string code;
  std::string detail;
};

inline Error make_error(std::string code, std::string detail = {}) { return Error{std::move(code), std::move(detail)}; }

// Value or Error; the shell's errors travel as values, never as exceptions across threads.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}      // NOLINT(google-explicit-constructor)
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(state_));
  }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }

  const Error& error() const {
    assert(!ok());
    return std::get<1>(state_);
  }

 private:
  std::variant<T, Error> state_;
};

struct Unit {};

using Status = Result<Unit>;

inline Status ok_status() { return Unit{}; }

}  // namespace quilmora
