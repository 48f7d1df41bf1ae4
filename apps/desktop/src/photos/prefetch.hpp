#pragma once

// Read-ahead of originals: during an export the page names the photos it will ask for, in order, and one worker
// per disk volume reads them into memory ahead of the requests, within a window and a byte budget.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "photos/volume_gate.hpp"
#include "photos/wait_clock.hpp"

namespace quilmora::photos {

// What the read-ahead and the decoded previews need of a ledger record.
struct OriginalRef {
  std::string path;
  std::uint64_t size = 0;  // as recorded, not as on disk
};

// The ledger's lookup (`find_photo`): the original behind a photo id, or none.
using FindOriginal = std::function<std::optional<OriginalRef>(std::string_view id)>;

struct PrefetchSettings {
  std::uint64_t byte_budget = 512ull * 1024 * 1024;
  std::size_t window = 24;
  std::chrono::milliseconds consumer_wait = std::chrono::seconds(120);
  std::chrono::milliseconds idle_reset = std::chrono::seconds(300);
  // How often an idle worker looks again.
  std::chrono::milliseconds idle_wake = std::chrono::milliseconds(400);
};

// What the cache needs of its surroundings; tests replace them.
struct PrefetchHooks {
  std::shared_ptr<WaitClock> clock;
  // Starts `body` on a detached thread; false when the system refuses. Unset: a pthread with a 2 MiB stack.
  std::function<bool(std::function<void()> body)> start_thread;
  // One line for the shell's log per started worker.
  std::function<void(std::string_view line)> log;
};

class PrefetchCache;

// Keeps the bytes of a taken photo counted in the cache until released (or dropped). Harmless once a new plan
// replaced the one it came from.
class [[nodiscard]] PrefetchLease {
 public:
  PrefetchLease() = default;
  PrefetchLease(std::shared_ptr<PrefetchCache> cache, std::uint64_t generation, std::uint64_t bytes)
      : cache_(std::move(cache)), generation_(generation), bytes_(bytes) {}
  PrefetchLease(PrefetchLease&& other) noexcept { *this = std::move(other); }
  PrefetchLease& operator=(PrefetchLease&& other) noexcept;
  ~PrefetchLease() { release(); }

  // `release_prefetch_ref`; later calls do nothing.
  void release();

 private:
  std::shared_ptr<PrefetchCache> cache_;
  std::uint64_t generation_ = 0;
  std::uint64_t bytes_ = 0;
};

struct PrefetchedBytes {
  std::string bytes;
  PrefetchLease lease;
};

class PrefetchCache : public std::enable_shared_from_this<PrefetchCache> {
 public:
  PrefetchCache(std::shared_ptr<VolumeGate> gate, PrefetchSettings settings, PrefetchHooks hooks);
  PrefetchCache(const PrefetchCache&) = delete;
  PrefetchCache& operator=(const PrefetchCache&) = delete;

  // For tests and the log: the bytes the current plan holds or reads.
  std::uint64_t bytes_in_use() const;

 private:
  enum class SlotState { Queued, Loading, Ready, Done };
  struct Slot {
    std::string path;
    SlotState state = SlotState::Queued;
    std::string bytes;  // only while Ready
    std::uint64_t size = 0;
  };
  struct VolumeQueue {
    std::vector<std::size_t> slots;
    std::size_t position = 0;
  };
  struct Item {
    std::string id;
    std::string path;
    std::uint64_t size;
    std::string volume;
  };

  friend std::size_t plan_prefetch(PrefetchCache& cache, std::span<const std::string> ids, const FindOriginal& find);
  friend std::optional<PrefetchedBytes> take_prefetched(PrefetchCache& cache, std::string_view id);
  friend void shutdown_prefetch(PrefetchCache& cache);
  friend bool wait_for_prefetch_workers(PrefetchCache& cache, std::chrono::milliseconds limit);
  friend class PrefetchLease;

  // The lock is held by the caller in each of these.
  void reset_queue();
  void advance_cursor();
  void give_back(std::uint64_t bytes) { bytes_in_use_ -= std::min(bytes, bytes_in_use_); }

  void start_worker(const std::string& volume);
  void run_worker(const std::string& volume);
  void release_lease(std::uint64_t generation, std::uint64_t bytes);

  const std::shared_ptr<VolumeGate> gate_;
  const PrefetchSettings settings_;
  const PrefetchHooks hooks_;

  mutable std::mutex mutex_;
  std::vector<Slot> slots_;
  WaitClock::time_point last_activity_{};
  std::unordered_map<std::string, std::size_t> id_index_;
  std::unordered_map<std::string, VolumeQueue> queues_;
  std::unordered_set<std::string> running_workers_;
  // Worker threads started and not yet ended.
  std::size_t live_workers_ = 0;
  std::uint64_t generation_ = 0;
  std::size_t cursor_ = 0;
  std::uint64_t bytes_in_use_ = 0;
  bool shutdown_ = false;
  // Every change wakes every waiter, worker or consumer; each re-checks its own condition.
  std::condition_variable changed_;
};

// The cache as the ledger holds it: when the last copy of the returned pointer is dropped, the workers are told to
// end (each after the read it may be doing).
std::shared_ptr<PrefetchCache> make_prefetch_cache(std::shared_ptr<VolumeGate> gate, PrefetchSettings settings,
                                                   PrefetchHooks hooks = {});

// Replaces the plan with the given photo ids (first occurrences, known to the ledger, within the byte budget) and
// starts a worker for each volume that never had one. Gives the number of photos queued.
std::size_t plan_prefetch(PrefetchCache& cache, std::span<const std::string> ids, const FindOriginal& find);

// The photo's bytes if the read-ahead holds them, waiting for a read under way; none when the caller must read the
// file itself. A photo not yet started is dropped from the read-ahead.
std::optional<PrefetchedBytes> take_prefetched(PrefetchCache& cache, std::string_view id);

// Tells every worker to end at its next turn.
void shutdown_prefetch(PrefetchCache& cache);

// After `shutdown_prefetch`: waits until every worker thread has ended (one in a read finishes it first), at most
// `limit` on the cache's clock. False when some were still running.
bool wait_for_prefetch_workers(PrefetchCache& cache, std::chrono::milliseconds limit);

}  // namespace quilmora::photos
