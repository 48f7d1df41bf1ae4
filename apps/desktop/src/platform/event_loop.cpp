#include "platform/event_loop.hpp"

#include <exception>
#include <iostream>

namespace quilmora::platform {

void EventLoop::post(Work work) {
  {
    std::lock_guard lock(mutex_);
    ready_.push_back(std::move(work));
  }
  wake_.notify_one();
}

void EventLoop::post_after(std::chrono::milliseconds delay, Work work) {
  {
    std::lock_guard lock(mutex_);
    timers_.emplace(std::make_pair(Clock::now() + delay, timer_sequence_++), std::move(work));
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
  return run_core({}, std::nullopt, done_held);
}

bool EventLoop::run_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  bool done_held = false;
  run_core(done, Clock::now() + limit, done_held);
  return done_held;
}

int EventLoop::run_core(const std::function<bool()>& done, std::optional<Clock::time_point> deadline, bool& done_held) {
  std::unique_lock lock(mutex_);
  loop_thread_ = std::this_thread::get_id();
  quit_code_.reset();
  for (;;) {
    if (quit_code_) return *quit_code_;
    if (done) {
      lock.unlock();
      done_held = done();
      lock.lock();
      if (done_held) return 0;
    }
    Work next;
    const auto now = Clock::now();
    if (deadline && now >= *deadline) return 0;
    if (!timers_.empty() && timers_.begin()->first.first <= now) {
      next = std::move(timers_.begin()->second);
      timers_.erase(timers_.begin());
    } else if (!ready_.empty()) {
      next = std::move(ready_.front());
      ready_.pop_front();
    } else {
      auto until = deadline;
      if (!timers_.empty() && (!until || timers_.begin()->first.first < *until)) until = timers_.begin()->first.first;
      if (until) {
        wake_.wait_until(lock, *until);
      } else {
        wake_.wait(lock);
      }
      continue;
    }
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
