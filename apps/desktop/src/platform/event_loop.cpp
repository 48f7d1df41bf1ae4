/*
 * Runs queued work on one thread from a map ordered by due time, then by sequence number.
 * Producers insert under the mutex and wake the loop; `run_core` takes the earliest due entry and
 * runs it with the mutex released, so work may itself post or quit. A timer set at 0 ms for 100 ms
 * comes after work posted at 50 ms and before work posted at 120 ms.
 */
#include "platform/event_loop.hpp"

#include <exception>
#include <iostream>

namespace quilmora::platform {

void EventLoop::post(Work work) {
  {
    std::lock_guard lock(mutex_);
    queue_.emplace(std::make_pair(now_(), sequence_++), std::move(work));
  }
  wake_.notify_one();
}

void EventLoop::post_after(std::chrono::milliseconds delay, Work work) {
  {
    std::lock_guard lock(mutex_);
    queue_.emplace(std::make_pair(now_() + delay, sequence_++), std::move(work));
  }
  wake_.notify_one();
}

void EventLoop::quit(int code) {
  {
    std::lock_guard lock(mutex_);
    if (!quit_code_) quit_code_ = code;
  }
  wake_.notify_one();
}

bool EventLoop::on_loop_thread() const {
  std::lock_guard lock(mutex_);
  return loop_thread_ == std::this_thread::get_id();
}

int EventLoop::run() {
  bool done_held = false;
  return run_core({}, std::nullopt, EarlierQuit::Honour, done_held);
}

bool EventLoop::run_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  bool done_held = false;
  run_core(done, now_() + limit, EarlierQuit::Forget, done_held);
  return done_held;
}

int EventLoop::run_core(const std::function<bool()>& done, std::optional<Clock::time_point> deadline,
                        EarlierQuit earlier, bool& done_held) {
  std::unique_lock lock(mutex_);
  loop_thread_ = std::this_thread::get_id();
  if (earlier == EarlierQuit::Forget) quit_code_.reset();
  for (;;) {
    if (quit_code_) {
      const int code = *quit_code_;
      // Using up the code here lets the loop be run again.
      quit_code_.reset();
      return code;
    }
    if (done) {
      // `done` runs unlocked because it may call `post`, which takes the same mutex. It is tested
      // before the deadline, so even a zero limit checks it once.
      lock.unlock();
      done_held = done();
      lock.lock();
      if (done_held) return 0;
    }
    // Read under the lock: whatever is queued then was stamped no later than this.
    const auto now = now_();
    if (deadline && now >= *deadline) return 0;
    if (queue_.empty() || queue_.begin()->first.first > now) {
      auto until = deadline;
      // The wait aims at whichever comes first, the deadline or the next entry: with 500 ms left
      // and a timer due in 200 ms, it asks for 200 ms.
      if (!queue_.empty() && (!until || queue_.begin()->first.first < *until)) until = queue_.begin()->first.first;
      // A wait for a span rather than until a moment, so that a clock of the tests' own sets the span as well.
      if (until) {
        wake_.wait_for(lock, *until - now);
      } else {
        wake_.wait(lock);
      }
      continue;
    }
    Work next = std::move(queue_.begin()->second);
    queue_.erase(queue_.begin());
    lock.unlock();
    try {
      if (next) next();
    } catch (const std::exception& failure) {
      std::cerr << "quilmora: window callback failed: " << failure.what() << std::endl;
    } catch (...) {
      std::cerr << "quilmora: window callback failed" << std::endl;
    }
    next = nullptr;  // whatever the work held is released outside the lock
    lock.lock();
  }
}

}  // namespace quilmora::platform
