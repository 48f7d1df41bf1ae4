#include "photos/wait_clock.hpp"

namespace quilmora::photos {
namespace {

class SteadyWaitClock final : public WaitClock {
 public:
  time_point now() const override { return std::chrono::steady_clock::now(); }

  void wait_until(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, time_point deadline) override {
    const auto left = deadline - now();
    if (left <= time_point::duration::zero()) return;
    // A wait too long to represent is no wait limit at all.
    if (left > std::chrono::hours(24 * 365)) {
      wake.wait(lock);
      return;
    }
    wake.wait_for(lock, std::chrono::ceil<std::chrono::milliseconds>(left));
  }
};

}  // namespace

std::shared_ptr<WaitClock> steady_wait_clock() {
  static const auto clock = std::make_shared<SteadyWaitClock>();
  return clock;
}

}  // namespace quilmora::photos
