#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace quilmora::platform {

// The main thread's loop: every window callback runs here, one at a time, so the window's state needs no lock.
// Other threads hand work over with `post`. Work runs in the order it became due: posted work when it was posted,
// a timer's work when its delay ran out; a loop that falls behind never lets a timer jump ahead of work posted
// before the timer was due. Work that throws is reported on the standard error and the loop goes on: one faulty
// callback must not take the window down.
class EventLoop {
 public:
  using Work = std::function<void()>;
  using Clock = std::chrono::steady_clock;
  // Where the loop reads the time. Tests hand in a clock that moves only when they move it.
  using TimeSource = std::function<Clock::time_point()>;

  EventLoop() : EventLoop(Clock::now) {}
  explicit EventLoop(TimeSource now) : now_(std::move(now)) {}
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // Queues work; safe from any thread, also from work running on the loop.
  void post(Work work);
  // Queues work to run once `delay` has passed.
  void post_after(std::chrono::milliseconds delay, Work work);
  // Ends the current `run` with `code` after the work running now; the first code holds until a run returns with
  // it. Asked while no run is going on, it ends the next `run` before any work (a termination signal may come
  // while the window is still opening). Any thread.
  void quit(int code);

  // Runs work until `quit`; returns its code. May be called again after it returned (the shut-down runs a second
  // round); the thread that calls it becomes the loop's thread.
  int run();
  // Runs work until `done` holds (checked after each piece of work), `quit` is called during it or `limit` has
  // passed; true when `done` held. For the shut-down, which still needs the loop to hear the browser's answers: a
  // quit left over from before it (the exit watcher answering the end of the main run) does not cut it short.
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit);
  bool on_loop_thread() const;

 private:
  enum class EarlierQuit : bool { Forget, Honour };

  // The loop itself; ends on quit, when `done` holds or at `deadline`.
  int run_core(const std::function<bool()>& done, std::optional<Clock::time_point> deadline, EarlierQuit earlier,
               bool& done_held);

  TimeSource now_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  // Posted work and timers together, by the moment each became due; the sequence number keeps equal moments in
  // the order they were queued.
  std::map<std::pair<Clock::time_point, std::uint64_t>, Work> queue_;
  std::uint64_t sequence_ = 0;
  std::optional<int> quit_code_;
  std::thread::id loop_thread_;
};

}  // namespace quilmora::platform
