#include "platform/event_loop.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace quilmora::platform {
namespace {

using namespace std::chrono_literals;
using Order = std::vector<std::string>;

// A clock that moves only when the test moves it, so no result depends on how busy the machine is.
class FakeClock {
 public:
  EventLoop::TimeSource source() {
    return [this] { return at_.load(); };
  }
  void advance(EventLoop::Clock::duration by) { at_.store(at_.load() + by); }

 private:
  std::atomic<EventLoop::Clock::time_point> at_{EventLoop::Clock::time_point(1h)};
};

TEST(EventLoop, WorkRunsInTheOrderItBecameDue) {
  FakeClock clock;
  EventLoop loop(clock.source());
  Order order;
  loop.post_after(60ms, [&] { order.push_back("timer 60"); });
  loop.post_after(30ms, [&] { order.push_back("timer 30"); });
  loop.post([&] { throw std::runtime_error("a faulty callback"); });
  loop.post([&] { order.push_back("posted 1"); });
  std::thread other([&] { loop.post([&] { order.push_back("posted 2 from another thread"); }); });
  other.join();
  loop.post_after(90ms, [&] {
    loop.quit(7);
    loop.quit(9);
  });
  clock.advance(40ms);
  loop.post([&] { order.push_back("posted at 40"); });
  // The loop starts late, as on a loaded machine: every timer is overdue, yet none overtakes work posted before
  // it was due.
  clock.advance(60ms);
  EXPECT_EQ(loop.run(), 7);
  EXPECT_EQ(order, (Order{"posted 1", "posted 2 from another thread", "timer 30", "posted at 40", "timer 60"}));
}

TEST(EventLoop, TimersAndLimitsFollowTheLoopsClock) {
  FakeClock clock;
  EventLoop loop(clock.source());
  Order order;
  loop.post_after(50ms, [&] { order.push_back("timer 50"); });
  loop.post([&] {
    clock.advance(49ms);
    order.push_back("at 49");
  });
  loop.post([&] {
    clock.advance(1ms);
    loop.post([&] { order.push_back("posted at 50"); });
  });
  EXPECT_TRUE(loop.run_until([&] { return order.size() == 3; }, 1h));
  EXPECT_EQ(order, (Order{"at 49", "timer 50", "posted at 50"}));

  loop.post([&] { clock.advance(20ms); });
  EXPECT_FALSE(loop.run_until([] { return false; }, 20ms));
}

TEST(EventLoop, AQuitBeforeTheRunEndsItOnce) {
  FakeClock clock;
  EventLoop loop(clock.source());
  bool ran = false;
  loop.quit(3);
  loop.quit(4);
  loop.post([&] { ran = true; });
  EXPECT_EQ(loop.run(), 3);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(loop.run_until([&] { return ran; }, 1h));

  // A shut-down round is not cut short by a quit left from before it, only by one made while it runs.
  bool answered = false;
  loop.quit(5);
  loop.post([&] { answered = true; });
  EXPECT_TRUE(loop.run_until([&] { return answered; }, 1h));
  loop.post([&] { loop.quit(6); });
  EXPECT_FALSE(loop.run_until([] { return false; }, 1h));

  loop.post([&] { loop.quit(8); });
  EXPECT_EQ(loop.run(), 8);
}

TEST(EventLoop, WorkFromAnotherThreadWakesAWaitingLoop) {
  EventLoop loop;
  std::thread other([&] { loop.post([&] { loop.quit(2); }); });
  EXPECT_EQ(loop.run(), 2);
  other.join();
}

}  // namespace
}  // namespace quilmora::platform
