#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

namespace quilmora {

// A value built by its first user; concurrent first users wait for that one build, later users take it without a
// lock. Moving takes the value, never the lock; it is meant for records that are assembled and then shared.
template <class T>
class OnceCell {
 public:
  OnceCell() = default;
  OnceCell(const OnceCell&) = delete;
  OnceCell& operator=(const OnceCell&) = delete;
  OnceCell(OnceCell&& other) noexcept {
    std::lock_guard lock(other.mutex_);
    if (other.value_) {
      value_ = std::move(other.value_);
      ready_.store(&*value_, std::memory_order_release);
    }
  }

  template <class Make>
  T& get_or_init(Make&& make) {
    if (T* ready = ready_.load(std::memory_order_acquire)) return *ready;
    std::lock_guard lock(mutex_);
    if (!value_) {
      value_.emplace(std::forward<Make>(make)());
      ready_.store(&*value_, std::memory_order_release);
    }
    return *value_;
  }

 private:
  std::mutex mutex_;
  std::optional<T> value_;
  std::atomic<T*> ready_{nullptr};
};

}  // namespace quilmora
