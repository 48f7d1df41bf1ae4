#pragma once

// One piece of file work at a time per disk volume, and a soft limit on the bytes that whole-file reads of the
// photo routes hold at once. Both live for the whole process.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/result.hpp"
#include "photos/wait_clock.hpp"

namespace quilmora::photos {

class BudgetPermit;

// A byte budget that never refuses: a reservation that does not fit waits for releases, but never longer than the
// waiting limit, and is then admitted anyway.
class ReadBudget {
 public:
  explicit ReadBudget(std::uint64_t limit, std::shared_ptr<WaitClock> clock = steady_wait_clock(),
                      std::chrono::milliseconds waiting_limit = std::chrono::seconds(60));
  ReadBudget(const ReadBudget&) = delete;
  ReadBudget& operator=(const ReadBudget&) = delete;

  std::uint64_t limit() const { return limit_; }
  std::uint64_t in_flight() const;

 private:
  friend class BudgetPermit;
  friend BudgetPermit acquire_read_budget(const std::shared_ptr<ReadBudget>& budget, std::uint64_t bytes);
  friend void release_read_budget(ReadBudget& budget, std::uint64_t bytes);

  const std::chrono::milliseconds waiting_limit_;
  const std::uint64_t limit_;
  const std::shared_ptr<WaitClock> clock_;
  mutable std::mutex mutex_;
  std::uint64_t in_flight_ = 0;
  std::condition_variable released_;
};

// Bytes reserved in a `ReadBudget`; they return to it when the permit is dropped.
class [[nodiscard]] BudgetPermit {
 public:
  BudgetPermit() = default;
  BudgetPermit(std::shared_ptr<ReadBudget> budget, std::uint64_t bytes) : budget_(std::move(budget)), bytes_(bytes) {}
  BudgetPermit(BudgetPermit&& other) noexcept { *this = std::move(other); }
  BudgetPermit& operator=(BudgetPermit&& other) noexcept;
  ~BudgetPermit() { release(); }

  std::uint64_t bytes() const { return budget_ ? bytes_ : 0; }
  // Gives the bytes back now (`drop_read_permit`); later calls do nothing.
  void release();
  // Gives back all but `bytes` of the reservation (nothing when it holds no more).
  void keep_only(std::uint64_t bytes);

 private:
  std::shared_ptr<ReadBudget> budget_;
  std::uint64_t bytes_ = 0;
};

// Reserves `bytes`: at once when nothing is in flight or they fit, else after releases make room or after the
// waiting limit. Never fails.
BudgetPermit acquire_read_budget(const std::shared_ptr<ReadBudget>& budget, std::uint64_t bytes);

// Returns `bytes` (never below nothing in flight) and wakes every waiter.
void release_read_budget(ReadBudget& budget, std::uint64_t bytes);

// Reads one whole file: its bytes, or a file error ("not_found", "too_large", "io", ...).
using FileLoader = std::function<Result<std::string>(const std::filesystem::path& path)>;

// The volume key of a path (`disk_volume_key` in the shell, the text-only `volume_key` where a test wants it).
using VolumeKeyFunction = std::function<std::string(std::string_view path)>;

class VolumeGate {
 public:
  VolumeGate(FileLoader loader, std::shared_ptr<ReadBudget> budget, VolumeKeyFunction key_of = {});
  VolumeGate(const VolumeGate&) = delete;
  VolumeGate& operator=(const VolumeGate&) = delete;

  const std::shared_ptr<ReadBudget>& budget() const { return budget_; }
  std::string key_of(std::string_view path) const { return key_of_(path); }

 private:
  friend std::shared_ptr<std::mutex> volume_lock(VolumeGate& gate, std::string_view path);
  friend Result<std::string> read_on_volume(VolumeGate& gate, const std::string& path);

  const FileLoader loader_;
  const std::shared_ptr<ReadBudget> budget_;
  const VolumeKeyFunction key_of_;
  std::mutex map_mutex_;
  // Entries are never removed: one per volume seen since start.
  std::unordered_map<std::string, std::shared_ptr<std::mutex>> volumes_;
};

// The lock of the path's volume. Holding it is the permission to do file work there (a read, a copy, a hash);
// the caller locks it for the whole of that work.
std::shared_ptr<std::mutex> volume_lock(VolumeGate& gate, std::string_view path);

// The loader's answer for the path, read while holding its volume's lock.
Result<std::string> read_on_volume(VolumeGate& gate, const std::string& path);

}  // namespace quilmora::photos
