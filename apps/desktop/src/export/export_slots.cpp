/*
 * Hands out a fixed number of claims, each released by the destructor of its SlotClaim. Named
 * claims fail at once when the slot is held, while claim_any blocks until one is free; both mark
 * the same flags under one mutex, so together they never exceed the count. The ExportSlots object
 * must outlive its claims, which point back to it.
 */
#include "export/export_slots.hpp"

#include <algorithm>
#include <new>

namespace quilmora::exporting {

std::size_t export_slot_count(std::size_t processors) {
  // 12 processors give 3 slots, 16 give 4, and 24 or more give 6.
  return processors < 12 ? 2 : std::min<std::size_t>(processors / 4, 6);
}

// The source loses its owner, so its destructor releases nothing and the slot is freed once.
SlotClaim::SlotClaim(SlotClaim&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)), index_(other.index_), memory_(other.memory_) {}

SlotClaim& SlotClaim::operator=(SlotClaim&& other) noexcept {
  // Without this test, a move onto itself would release the slot and lose the claim.
  if (this != &other) {
    release();
    owner_ = std::exchange(other.owner_, nullptr);
    index_ = other.index_;
    memory_ = other.memory_;
  }
  return *this;
}

SlotClaim::~SlotClaim() { release(); }

void SlotClaim::release() {
  if (owner_ != nullptr) std::exchange(owner_, nullptr)->release(index_);
}

// A count of 0 becomes 1, as claim_any would otherwise wait forever. count_ is declared before the
// vectors, so it is already set when they are sized.
ExportSlots::ExportSlots(std::size_t count, std::size_t size)
    : count_(std::max<std::size_t>(count, 1)), size_(size), claimed_(count_, false), memory_(count_) {}

ExportSlots::Table ExportSlots::announce() {
  std::lock_guard lock(mutex_);
  announced_ = true;
  return {count_, size_};
}

Result<SlotClaim> ExportSlots::claim(std::size_t index, std::size_t length) {
  std::lock_guard lock(mutex_);
  if (!announced_ || index >= count_) return make_error("bad_request", "no such slot");
  if (length > size_) return make_error("bad_request", "longer than the slot");
  if (claimed_[index]) return make_error("state", "the slot is in use");
  if (!memory_[index]) {
    // Not zeroed: the pages are taken as the first body is read into them.
    memory_[index].reset(new (std::nothrow) std::byte[size_]);
    if (!memory_[index]) return make_error("io", "no memory for the slot");
  }
  // Marked only after the memory is there, so a failed allocation leaves the slot free for another
  // try.
  claimed_[index] = true;
  return SlotClaim(this, index, {memory_[index].get(), size_});
}

// Works before announce() too, since it needs a free flag but no slot memory.
SlotClaim ExportSlots::claim_any() {
  std::unique_lock lock(mutex_);
  std::size_t index = 0;
  // The search runs again under the lock at each wake-up, so a slot taken in the meantime or a
  // spurious wake-up just leads to more waiting.
  freed_.wait(lock, [&] {
    const auto free = std::find(claimed_.begin(), claimed_.end(), false);
    index = static_cast<std::size_t>(free - claimed_.begin());
    return free != claimed_.end();
  });
  claimed_[index] = true;
  return SlotClaim(this, index, {});
}

std::size_t ExportSlots::claimed() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count(claimed_.begin(), claimed_.end(), true));
}

void ExportSlots::release(std::size_t index) {
  {
    std::lock_guard lock(mutex_);
    claimed_[index] = false;
  }
  // One waiter is enough, because one slot was freed and any waiter can use it. Notifying after
  // the unlock lets that thread take the mutex at once.
  freed_.notify_one();
}

}  // namespace quilmora::exporting
