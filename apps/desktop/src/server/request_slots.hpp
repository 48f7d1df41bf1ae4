#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

namespace quilmora::server {

// Requests in flight. The gate takes a slot before starting a request thread and waits while all are taken.
class RequestSlots {
 public:
  static constexpr std::size_t kMaxInFlight = 96;

  explicit RequestSlots(std::size_t capacity = kMaxInFlight) : capacity_(capacity) {}

  void acquire();
  void release();
  std::size_t in_flight() const;

 private:
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable freed_;
  std::size_t count_ = 0;
};

// Gives a slot back when the request's thread leaves, on every path out of it.
class SlotLease {
 public:
  explicit SlotLease(std::shared_ptr<RequestSlots> slots) : slots_(std::move(slots)) {}
  SlotLease(const SlotLease&) = delete;
  SlotLease& operator=(const SlotLease&) = delete;
  SlotLease(SlotLease&&) = default;
  SlotLease& operator=(SlotLease&&) = default;
  ~SlotLease() {
    if (slots_) slots_->release();
  }

 private:
  std::shared_ptr<RequestSlots> slots_;
};

}  // namespace quilmora::server
