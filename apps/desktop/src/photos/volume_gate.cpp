/*
 * Hands out the two things file work waits for: a share of the read budget and the lock of a
 * volume. Permits add to in_flight_ under the budget's mutex and give their bytes back on release,
 * which wakes the waiters. read_on_volume takes only the volume's lock, so a caller that wants its
 * bytes counted reserves them beforehand.
 */
#include "photos/volume_gate.hpp"

#include "photos/volume_key.hpp"

namespace quilmora::photos {

ReadBudget::ReadBudget(std::uint64_t limit, std::shared_ptr<WaitClock> clock, std::chrono::milliseconds waiting_limit)
    : waiting_limit_(waiting_limit), limit_(limit), clock_(std::move(clock)) {}

std::uint64_t ReadBudget::in_flight() const {
  std::lock_guard lock(mutex_);
  return in_flight_;
}

// With a limit of 100 and 70 in flight, 30 fits at once and 31 waits. A request for 200 never fits
// and goes ahead when nothing is in flight or the deadline passes. Testing bytes against the limit
// first keeps the unsigned subtraction from wrapping.
BudgetPermit acquire_read_budget(const std::shared_ptr<ReadBudget>& budget, std::uint64_t bytes) {
  ReadBudget& b = *budget;
  const auto deadline = b.clock_->now() + b.waiting_limit_;
  std::unique_lock lock(b.mutex_);
  // No queue: every release wakes all waiters and whichever fits first goes first.
  while (b.in_flight_ != 0 && !(bytes <= b.limit_ && b.in_flight_ <= b.limit_ - bytes) && b.clock_->now() < deadline) {
    b.clock_->wait_until(b.released_, lock, deadline);
  }
  b.in_flight_ += bytes;
  return BudgetPermit(budget, bytes);
}

void release_read_budget(ReadBudget& budget, std::uint64_t bytes) {
  {
    std::lock_guard lock(budget.mutex_);
    budget.in_flight_ -= std::min(bytes, budget.in_flight_);
  }
  budget.released_.notify_all();
}

BudgetPermit& BudgetPermit::operator=(BudgetPermit&& other) noexcept {
  if (this != &other) {
    // The old reservation goes back first, or its bytes would stay counted.
    release();
    budget_ = std::move(other.budget_);
    bytes_ = other.bytes_;
    other.budget_.reset();
  }
  return *this;
}

void BudgetPermit::release() {
  if (!budget_) return;
  release_read_budget(*budget_, bytes_);
  budget_.reset();
}

void BudgetPermit::keep_only(std::uint64_t bytes) {
  if (!budget_ || bytes >= bytes_) return;
  release_read_budget(*budget_, bytes_ - bytes);
  bytes_ = bytes;
}

VolumeGate::VolumeGate(FileLoader loader, std::shared_ptr<ReadBudget> budget, VolumeKeyFunction key_of)
    : loader_(std::move(loader)),
      budget_(std::move(budget)),
      key_of_(key_of ? std::move(key_of) : VolumeKeyFunction(disk_volume_key)) {}

std::shared_ptr<std::mutex> volume_lock(VolumeGate& gate, std::string_view path) {
  // Worked out before the map lock is taken, so a slow key lookup does not hold up other callers.
  auto key = gate.key_of(path);
  std::lock_guard lock(gate.map_mutex_);
  auto& entry = gate.volumes_[std::move(key)];
  if (!entry) entry = std::make_shared<std::mutex>();
  return entry;
}

Result<std::string> read_on_volume(VolumeGate& gate, const std::string& path) {
  const auto volume = volume_lock(gate, path);
  std::lock_guard hold(*volume);
  return gate.loader_(path);
}

}  // namespace quilmora::photos
