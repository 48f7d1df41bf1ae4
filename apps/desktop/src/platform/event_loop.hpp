#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace quilmora::platform {

// The main thread's loop: every window callback runs here, one at a time, so the window's state needs no lock.
// Other threads hand work over with `post`. Work that throws is reported on the standard error and the loop goes
// on: one faulty callback must not take the window down.
class EventLoop {
 public:
  using Work = std::function<void()>;

  EventLoop() = default;
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // Queues work; safe from any thread, also from work running on the loop.
  void post(Work work);
  // Queues work to run once `delay` has passed.
  void post_after(std::chrono::milliseconds delay, Work work);
  // Ends the current `run` with `code` after the work running now; the first code of a run holds. Any thread.
  void quit(int code);

  // Runs work until `quit`; returns its code. May be called again after it returned (the shut-down runs a second
  // round); the thread that calls it becomes the loop's thread.
  int run();
  // Runs work until `done` holds (checked after each piece of work), `quit` is called or `limit` has passed; true
  // when `done` held. For the shut-down, which still needs the loop to hear the browser's answers.
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit);
  bool on_loop_thread() const;

 private:
  using Clock = std::chrono::steady_clock;

  // The loop itself; ends on quit, when `done` holds or at `deadline`.
  int run_core(const std::function<bool()>& done, std::optional<Clock::time_point> deadline, bool& done_held);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Work> ready_;
  // Timers by deadline; the sequence number keeps equal deadlines in the order they were posted.
  std::map<std::pair<Clock::time_point, std::uint64_t>, Work> timers_;
  std::uint64_t timer_sequence_ = 0;
  std::optional<int> quit_code_;
  std::thread::id loop_thread_;
};

}  // namespace quilmora::platform
