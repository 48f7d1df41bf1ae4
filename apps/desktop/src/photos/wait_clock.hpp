#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace quilmora::photos {

// The clock of the read machinery's deadlines and timed waits, so that tests can move time themselves.
class WaitClock {
 public:
  using time_point = std::chrono::steady_clock::time_point;

  virtual ~WaitClock() = default;
  virtual time_point now() const = 0;
  // Sleeps on `wake`, whose lock the caller holds, until it is notified or `deadline` has come on this clock. It
  // may return early, so callers re-check their condition and the deadline.
  virtual void wait_until(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, time_point deadline) = 0;
};

// The monotonic clock; a wait lasts the time left in whole milliseconds, rounded up.
std::shared_ptr<WaitClock> steady_wait_clock();

}  // namespace quilmora::photos
