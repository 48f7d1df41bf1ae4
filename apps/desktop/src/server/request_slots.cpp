/*
 * Counts requests in flight under one mutex, making acquire() wait at capacity until release()
 * wakes a waiter.
 */
#include "server/request_slots.hpp"

namespace quilmora::server {

void RequestSlots::acquire() {
  std::unique_lock lock(mutex_);
  freed_.wait(lock, [this] { return count_ < capacity_; });
  ++count_;
}

void RequestSlots::release() {
  {
    std::lock_guard lock(mutex_);
    // The guard keeps a surplus release from wrapping the unsigned count.
    if (count_ > 0) --count_;
  }
  freed_.notify_one();
}

std::size_t RequestSlots::in_flight() const {
  std::lock_guard lock(mutex_);
  return count_;
}

}  // namespace quilmora::server
