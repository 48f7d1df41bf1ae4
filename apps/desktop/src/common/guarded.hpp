#pragma once

#include <mutex>
#include <utility>

namespace quilmora {

// A value that is only reached under its own lock: `registry.with([](auto& folders) { ... })`. Moving takes the
// value, never the lock; it is meant for records that are assembled and then shared.
template <class T>
class Guarded {
 public:
  Guarded() = default;
  explicit Guarded(T value) : value_(std::move(value)) {}
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;
  Guarded(Guarded&& other) noexcept : value_(other.take()) {}
  Guarded& operator=(Guarded&& other) noexcept {
    if (this != &other) {
      T taken = other.take();
      std::lock_guard lock(mutex_);
      value_ = std::move(taken);
    }
    return *this;
  }

  template <class F>
  decltype(auto) with(F&& work) {
    std::lock_guard lock(mutex_);
    return std::forward<F>(work)(value_);
  }
  template <class F>
  decltype(auto) with(F&& work) const {
    std::lock_guard lock(mutex_);
    return std::forward<F>(work)(value_);
  }

 private:
  T take() {
    std::lock_guard lock(mutex_);
    return std::move(value_);
  }

  mutable std::mutex mutex_;
  T value_{};
};

}  // namespace quilmora
