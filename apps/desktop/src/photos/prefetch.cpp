/*
 * Reads planned photos into memory ahead of the consumer that takes them. A plan turns ids into
 * slots and queues them by volume; one worker per volume moves its slots from Queued through
 * Loading to Ready, and a take moves them to Done and hands out the bytes with a lease. Slots,
 * cursor and byte count are shared under one mutex, and one condition variable announces changes.
 * The generation number ties reads and leases to their plan, so late ones cannot disturb the next
 * plan's count.
 */
#include "photos/prefetch.hpp"

#include <atomic>

#include "common/detached_thread.hpp"
#include "common/thread_name.hpp"

namespace quilmora::photos {
namespace {

constexpr std::size_t kWorkerStack = 2 * 1024 * 1024;

// The clock is dereferenced without a check everywhere below, so it is filled in here. The other
// two hooks may stay empty and are tested where they are used.
PrefetchHooks with_defaults(PrefetchHooks hooks) {
  if (!hooks.clock) hooks.clock = steady_wait_clock();
  return hooks;
}

}  // namespace

PrefetchLease& PrefetchLease::operator=(PrefetchLease&& other) noexcept {
  if (this != &other) {
    // The lease held so far gives its bytes back before the new one is taken over. `other` ends up
    // empty, so the same bytes are not given back twice.
    release();
    cache_ = std::move(other.cache_);
    generation_ = other.generation_;
    bytes_ = other.bytes_;
    other.cache_.reset();
  }
  return *this;
}

void PrefetchLease::release() {
  if (!cache_) return;
  cache_->release_lease(generation_, bytes_);
  cache_.reset();
}

PrefetchCache::PrefetchCache(std::shared_ptr<VolumeGate> gate, PrefetchSettings settings, PrefetchHooks hooks)
    : gate_(std::move(gate)), settings_(settings), hooks_(with_defaults(std::move(hooks))) {}

std::uint64_t PrefetchCache::bytes_in_use() const {
  std::lock_guard lock(mutex_);
  return bytes_in_use_;
}

// Raising the generation cuts off reads under way and leases still out: their bytes vanish with
// the zeroed count and must not be subtracted later. Running workers are left alone and serve the
// next plan.
void PrefetchCache::reset_queue() {
  ++generation_;
  slots_.clear();
  id_index_.clear();
  queues_.clear();
  cursor_ = 0;
  bytes_in_use_ = 0;
}

// The cursor passes only an unbroken run of Done slots. With Done, Done, Ready, Done it stops at
// 2, and the window is measured from there until slot 2 is taken.
void PrefetchCache::advance_cursor() {
  while (cursor_ < slots_.size() && slots_[cursor_].state == SlotState::Done) ++cursor_;
}

void PrefetchCache::release_lease(std::uint64_t generation, std::uint64_t bytes) {
  {
    std::lock_guard lock(mutex_);
    // A lease from a replaced plan would otherwise subtract its bytes from the new plan's count
    // and let workers exceed the budget.
    if (generation == generation_) give_back(bytes);
  }
  changed_.notify_all();
}

void PrefetchCache::start_worker(const std::string& volume) {
  static std::atomic<unsigned> started{0};
  // Linux keeps 15 bytes of a thread name, too few for the volume; the log ties the short name to it.
  const std::string short_name = "qmr-pf-" + std::to_string(++started);
  const std::string full_name = "quilmora-prefetch-" + volume;
  // The body owns a reference to the cache, so the cache outlives the thread's work even after the
  // owners have let go.
  std::function<void()> body = [self = shared_from_this(), volume, short_name] {
    set_current_thread_name(short_name);
    self->run_worker(volume);
    {
      std::lock_guard lock(self->mutex_);
      --self->live_workers_;
    }
    self->changed_.notify_all();
  };
  {
    // Counted before the start, because the new thread may run and count itself out before the
    // start call returns.
    std::lock_guard lock(mutex_);
    ++live_workers_;
  }
  const bool ok =
      hooks_.start_thread ? hooks_.start_thread(std::move(body)) : start_detached_thread(kWorkerStack, std::move(body));
  if (!ok) {
    std::lock_guard lock(mutex_);
    --live_workers_;
  }
  if (hooks_.log) {
    hooks_.log(ok ? "read-ahead worker " + short_name + " is " + full_name
                  : "read-ahead worker " + full_name + " could not be started");
  }
}

void PrefetchCache::run_worker(const std::string& volume) {
  auto& clock = *hooks_.clock;
  std::unique_lock lock(mutex_);
  for (;;) {
    if (shutdown_) return;
    const auto now = clock.now();
    // Plans and takes both refresh the activity time. After a longer silence than `idle_reset`
    // (300 s by default) the plan is dropped together with the bytes it holds.
    if (!slots_.empty() && now > last_activity_ && now - last_activity_ > settings_.idle_reset) reset_queue();

    std::optional<std::size_t> chosen;
    if (const auto queue = queues_.find(volume); queue != queues_.end()) {
      auto& [indices, position] = queue->second;
      for (; position < indices.size(); ++position) {
        auto& slot = slots_[indices[position]];
        if (slot.state != SlotState::Queued) continue;
        // The position stays on the chosen slot; it is passed over once no longer queued.
        if (indices[position] >= cursor_ + settings_.window || bytes_in_use_ + slot.size > settings_.byte_budget) {
          // Stops instead of trying a later, smaller slot, which keeps the volume's reads in plan
          // order. With a window of 24 and the cursor at 5, index 28 may start and 29 waits; with
          // 500 of 512 MiB in use, a 20 MiB photo waits too.
          break;
        }
        slot.state = SlotState::Loading;
        // Reserved before the read, so workers of other volumes already see these bytes when they
        // test the budget.
        bytes_in_use_ += slot.size;
        chosen = indices[position];
        break;
      }
    }
    if (!chosen) {
      // The timeout matters even without a notification: nobody announces that the idle limit has
      // passed.
      clock.wait_until(changed_, lock, now + settings_.idle_wake);
      continue;
    }

    // A new plan may clear the slots while the lock is open, so the path is copied and the slot is
    // looked up again afterwards instead of keeping a reference.
    const auto generation = generation_;
    const std::string path = slots_[*chosen].path;
    lock.unlock();
    auto read = read_on_volume(*gate_, path);
    lock.lock();
    // After a reset the slot belongs to another plan and its bytes were never counted in this one.
    if (generation == generation_) {
      auto& slot = slots_[*chosen];
      // The reservation used the recorded size, while the file may differ: 10 MB reserved and 12
      // MB read takes the count from 10 to 0 to 12. It is given back even when the consumer
      // stopped waiting and the bytes are dropped.
      give_back(slot.size);
      if (slot.state == SlotState::Loading) {
        if (read) {
          bytes_in_use_ += read->size();
          slot.bytes = std::move(*read);
          slot.state = SlotState::Ready;
        } else {
          // Done without bytes sends the consumer to read the file itself, and the window can move
          // on.
          slot.state = SlotState::Done;
          advance_cursor();
        }
      }
    }
    changed_.notify_all();
  }
}

std::shared_ptr<PrefetchCache> make_prefetch_cache(std::shared_ptr<VolumeGate> gate, PrefetchSettings settings,
                                                   PrefetchHooks hooks) {
  // `shared_from_this` stays tied to this first pointer. Worker and lease references therefore do
  // not count as owners and cannot delay the shutdown in the second pointer's deleter.
  auto inner = std::make_shared<PrefetchCache>(std::move(gate), settings, std::move(hooks));
  // Workers and leases hold `inner`; the owners' pointer ends them when its last copy goes.
  return std::shared_ptr<PrefetchCache>(inner.get(), [inner](PrefetchCache* cache) mutable {
    shutdown_prefetch(*cache);
    inner.reset();
  });
}

std::size_t plan_prefetch(PrefetchCache& cache, std::span<const std::string> ids, const FindOriginal& find) {
  std::vector<PrefetchCache::Item> items;
  std::unordered_set<std::string_view> seen;
  for (const auto& id : ids) {
    if (!seen.insert(id).second) continue;
    auto original = find(id);
    // A photo above the whole budget could never pass the worker's budget test and would block
    // every later slot of its volume.
    if (!original || original->size > cache.settings_.byte_budget) continue;
    auto volume = cache.gate_->key_of(original->path);
    items.push_back({id, std::move(original->path), original->size, std::move(volume)});
  }

  std::vector<std::string> new_volumes;
  {
    // The ledger lookups and volume keys are done by now, so the lock covers only the swap of
    // plans.
    std::lock_guard lock(cache.mutex_);
    cache.reset_queue();
    cache.last_activity_ = cache.hooks_.clock->now();
    for (std::size_t i = 0; i < items.size(); ++i) {
      auto& item = items[i];
      cache.id_index_[item.id] = i;
      cache.slots_.push_back({std::move(item.path), PrefetchCache::SlotState::Queued, {}, item.size});
      cache.queues_[item.volume].slots.push_back(i);
      if (cache.running_workers_.insert(item.volume).second) new_volumes.push_back(item.volume);
    }
  }
  // A worker that cannot be started stays in the running set: its volume's slots wait for consumers to skip them.
  for (const auto& volume : new_volumes) cache.start_worker(volume);
  cache.changed_.notify_all();
  return items.size();
}

std::optional<PrefetchedBytes> take_prefetched(PrefetchCache& cache, std::string_view id) {
  using State = PrefetchCache::SlotState;
  auto& clock = *cache.hooks_.clock;
  const auto deadline = clock.now() + cache.settings_.consumer_wait;
  std::unique_lock lock(cache.mutex_);
  cache.last_activity_ = clock.now();
  for (;;) {
    // Looked up afresh after each wait, since a new plan may have replaced the slots meanwhile. An
    // id missing from it ends the wait with none.
    const auto found = cache.id_index_.find(std::string(id));
    if (found == cache.id_index_.end()) return std::nullopt;
    auto& slot = cache.slots_[found->second];
    switch (slot.state) {
      case State::Queued:
        // No worker will read it now; the caller reads it itself.
        slot.state = State::Done;
        cache.advance_cursor();
        cache.changed_.notify_all();
        return std::nullopt;
      case State::Loading:
        // Giving up marks the slot Done; the worker finishing later sees that it is no longer
        // Loading and discards what it read.
        if (clock.now() >= deadline) {
          slot.state = State::Done;
          cache.advance_cursor();
          return std::nullopt;
        }
        clock.wait_until(cache.changed_, lock, deadline);
        continue;
      case State::Ready: {
        std::string bytes = std::move(slot.bytes);
        slot.bytes = std::string();
        slot.state = State::Done;
        cache.advance_cursor();
        cache.changed_.notify_all();
        // The byte count is not lowered here: the bytes still occupy memory, and the lease gives
        // them back when the consumer is finished.
        const auto count = bytes.size();
        return PrefetchedBytes{std::move(bytes), PrefetchLease(cache.shared_from_this(), cache.generation_, count)};
      }
      case State::Done:
        return std::nullopt;
    }
  }
}

bool wait_for_prefetch_workers(PrefetchCache& cache, std::chrono::milliseconds limit) {
  auto& clock = *cache.hooks_.clock;
  const auto deadline = clock.now() + limit;
  std::unique_lock lock(cache.mutex_);
  while (cache.live_workers_ > 0 && clock.now() < deadline) clock.wait_until(cache.changed_, lock, deadline);
  // Asks the count again instead of trusting the time, so a last worker that ends right at the
  // limit still gives true.
  return cache.live_workers_ == 0;
}

void shutdown_prefetch(PrefetchCache& cache) {
  {
    // Set under the lock, so a worker between its shutdown check and its wait cannot miss the
    // notification.
    std::lock_guard lock(cache.mutex_);
    cache.shutdown_ = true;
  }
  cache.changed_.notify_all();
}

}  // namespace quilmora::photos
