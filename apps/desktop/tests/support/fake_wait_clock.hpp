#pragma once

// A clock that moves only when the test moves it. Timed waits wake every millisecond of real time to re-check,
// like spurious wake-ups, so a waiter sees an advance without the test knowing its condition variable.

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "photos/wait_clock.hpp"

namespace quilmora::testing_support {

class FakeWaitClock final : public photos::WaitClock {
 public:
  time_point now() const override { return time_point(std::chrono::nanoseconds(ticks_.load())); }

  void wait_until(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, time_point deadline) override {
    ++waits_;
    if (now() >= deadline) return;
    wake.wait_for(lock, std::chrono::milliseconds(1));
  }

  void advance(std::chrono::nanoseconds by) { ticks_ += by.count(); }
  // How many timed waits began: a waiter has taken its deadline once this grows.
  int waits() const { return waits_.load(); }

 private:
  // Far from the epoch, so that "now minus a limit" never goes below it.
  std::atomic<int> waits_{0};
  std::atomic<std::int64_t> ticks_{std::chrono::nanoseconds(std::chrono::hours(1000)).count()};
};

// Polls `condition` until it holds or a generous real-time limit passes; only a hung test waits that long.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace quilmora::testing_support
