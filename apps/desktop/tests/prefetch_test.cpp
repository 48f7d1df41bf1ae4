/*
 * Drives the prefetch cache with a scripted file reader and a fake clock, so that tests decide
 * when a read ends and how much time has passed. A plan names photo ids in order, worker threads
 * read them through the gate's loader, and a take hands out the bytes with a lease. Tests record
 * photos and hold paths before planning, wait for a read to start, and then answer it. Workers run
 * on detached threads, so results are polled with `eventually`; that something does not happen is
 * checked by polling for 100 ms and expecting failure.
 */
#include "photos/prefetch.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "photos/volume_key.hpp"
#include "support/fake_wait_clock.hpp"

namespace quilmora::photos {
namespace {

using testing_support::eventually;
using testing_support::FakeWaitClock;
using namespace std::chrono_literals;
constexpr std::uint64_t kPrefetchMiB = 1024 * 1024;

// Reads that answer at once with `size` bytes, or, for held paths, only when the test answers them.
class ScriptedLoader {
 public:
  // Runs on the worker threads. The path is noted before the wait, so `started` is already true
  // while a held read is blocked.
  Result<std::string> load(const std::filesystem::path& file) {
    const auto path = file.string();
    std::unique_lock lock(mutex_);
    started_.push_back(path);
    changed_.notify_all();
    // Waiting gives up the mutex, so reads of other paths and the test's own calls go on
    // meanwhile.
    if (held_.contains(path)) changed_.wait(lock, [&] { return answers_.contains(path) || open_all_; });
    // An answer wins over the scripted size and stays in place for later reads. A held path let go
    // by `open_all` without an answer falls through to the default bytes.
    if (const auto answer = answers_.find(path); answer != answers_.end()) return answer->second;
    if (failing_.contains(path)) return make_error("not_found");
    return std::string(sizes_.contains(path) ? sizes_[path] : 10, 'x');
  }

  void hold(const std::string& path) {
    std::lock_guard lock(mutex_);
    held_.insert(path);
  }
  void answer(const std::string& path, Result<std::string> result) {
    std::lock_guard lock(mutex_);
    answers_.insert_or_assign(path, std::move(result));
    changed_.notify_all();
  }
  void set_size(const std::string& path, std::size_t size) {
    std::lock_guard lock(mutex_);
    sizes_[path] = size;
  }
  void open_all() {
    std::lock_guard lock(mutex_);
    open_all_ = true;
    changed_.notify_all();
  }
  bool started(const std::string& path) {
    std::lock_guard lock(mutex_);
    return std::find(started_.begin(), started_.end(), path) != started_.end();
  }
  // Counts reads that have begun, including those still blocked and repeated reads of one path.
  std::size_t reads() {
    std::lock_guard lock(mutex_);
    return started_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> started_;
  std::set<std::string> held_;
  std::set<std::string> failing_;
  std::map<std::string, Result<std::string>> answers_;
  std::map<std::string, std::size_t> sizes_;
  bool open_all_ = false;
};

// Pads the number to 24 digits, so an id is always 26 characters for small non-negative numbers
// and fits the buffer with its terminator.
std::string id_of(int n) {
  char text[32];
  std::snprintf(text, sizeof text, "p_%024d", n);
  return text;
}

class PrefetchTest : public ::testing::Test {
 protected:
  PrefetchTest() { make_cache(512 * kPrefetchMiB); }

  // The order matters: held reads are let go first, since a blocked worker could not end, then the
  // cache is dropped, and then the threads are awaited. They write to this fixture's counters, so
  // the members must outlive them.
  ~PrefetchTest() override {
    loader_->open_all();
    cache_.reset();
    EXPECT_TRUE(eventually([&] { return threads_ended_ == threads_started_; })) << "a worker did not end";
  }

  // Replaces the cache made by the constructor, so a test that wants another budget calls this
  // before it plans anything.
  void make_cache(std::uint64_t budget) {
    // The lambda shares ownership of the loader, so the gate can still read after the fixture lets
    // go of its own pointer.
    auto gate = std::make_shared<VolumeGate>(
        [loader = loader_](const std::filesystem::path& path) { return loader->load(path); },
        std::make_shared<ReadBudget>(budget), volume_key);
    PrefetchHooks hooks;
    hooks.clock = clock_;
    hooks.start_thread = [this](std::function<void()> body) {
      // Counted before the thread exists, and its end only after the body returns, so equal
      // counters mean that no body is still running.
      ++threads_started_;
      std::thread([this, body = std::move(body)] {
        body();
        ++threads_ended_;
      }).detach();
      return true;
    };
    hooks.log = [this](std::string_view line) { log_.emplace_back(line); };
    cache_ = make_prefetch_cache(std::move(gate), PrefetchSettings{.byte_budget = budget}, std::move(hooks));
  }

  // Photo n lies at "C:\<n>.jpg" unless given elsewhere, recorded as 10 bytes unless sized.
  void record(int n, std::string path = {}, std::uint64_t size = 10) {
    records_[id_of(n)] = {path.empty() ? "C:\\" + std::to_string(n) + ".jpg" : std::move(path), size};
  }
  std::string path_of(int n) { return records_.at(id_of(n)).path; }

  std::size_t plan(std::initializer_list<int> photos) {
    std::vector<std::string> ids;
    for (const int n : photos) ids.push_back(id_of(n));
    return plan_ids(ids);
  }
  std::size_t plan_ids(const std::vector<std::string>& ids) {
    // An id without a record yields nullopt, which is how a test plans a photo that is unknown.
    return plan_prefetch(*cache_, ids, [this](std::string_view id) -> std::optional<OriginalRef> {
      const auto found = records_.find(std::string(id));
      if (found == records_.end()) return std::nullopt;
      return found->second;
    });
  }
  std::optional<PrefetchedBytes> take(int n) { return take_prefetched(*cache_, id_of(n)); }

  std::shared_ptr<FakeWaitClock> clock_ = std::make_shared<FakeWaitClock>();
  std::shared_ptr<ScriptedLoader> loader_ = std::make_shared<ScriptedLoader>();
  std::shared_ptr<PrefetchCache> cache_;
  std::map<std::string, OriginalRef> records_;
  std::atomic<int> threads_started_{0};
  std::atomic<int> threads_ended_{0};
  std::vector<std::string> log_;
};

TEST_F(PrefetchTest, PlanCountsFirstKnownIdsWithinTheBudget) {
  EXPECT_EQ(plan({}), 0u);
  EXPECT_EQ(threads_started_, 0);
  record(1);
  record(2, {}, 513 * kPrefetchMiB);  // larger than the budget: the route reads it directly
  // The repeated 1 counts once, 2 is over the 512 MiB budget and 3 has no record, which leaves one
  // photo.
  EXPECT_EQ(plan({1, 1, 2, 3}), 1u);
  EXPECT_TRUE(eventually([&] { return cache_->bytes_in_use() == 10; }));
  const auto hit = take(1);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->bytes, std::string(10, 'x'));
  EXPECT_FALSE(take(1)) << "a second take reads the file again";
  EXPECT_FALSE(take(2));
  // Neither the second take of 1 nor the take of 2 caused a read: a miss leaves reading to the
  // caller.
  EXPECT_EQ(loader_->reads(), 1u);
}

TEST_F(PrefetchTest, TwoLargePhotosAtATimeWithinSixtyFourMiB) {
  make_cache(64 * kPrefetchMiB);
  for (int n = 1; n <= 3; ++n) {
    record(n, {}, 30 * kPrefetchMiB);
    loader_->set_size(path_of(n), 30 * kPrefetchMiB);
  }
  // All three count as planned, because each fits the budget alone; the sum only limits how many
  // are held at a time.
  EXPECT_EQ(plan({1, 2, 3}), 3u);
  // Two photos use 60 of 64 MiB, and a third would bring the total to 90, so its read has to wait.
  ASSERT_TRUE(eventually([&] { return cache_->bytes_in_use() == 60 * kPrefetchMiB && loader_->reads() == 2; }));
  auto first = take(1);
  ASSERT_TRUE(first);
  EXPECT_FALSE(eventually([&] { return loader_->started(path_of(3)); }, 100ms)) << "taken bytes count until released";
  first->lease.release();
  EXPECT_TRUE(eventually([&] { return loader_->started(path_of(3)); }));
}

TEST_F(PrefetchTest, WindowOfTwentyFourCountsFromTheOldestUntakenSlot) {
  std::vector<std::string> ids;
  for (int n = 0; n < 30; ++n) {
    record(n);
    ids.push_back(id_of(n));
  }
  plan_ids(ids);
  // Thirty photos of 10 bytes are far below the budget, so only the window can stop the reads at
  // 24, which are slots 0 to 23.
  ASSERT_TRUE(eventually([&] { return loader_->reads() == 24; }));
  EXPECT_FALSE(eventually([&] { return loader_->started(path_of(24)); }, 100ms));
  // Slot 1 is now the oldest untaken one, so the window covers 1 to 24: photo 24 may start and 25
  // may not.
  EXPECT_TRUE(take(0));
  EXPECT_TRUE(eventually([&] { return loader_->started(path_of(24)); }));
  EXPECT_FALSE(loader_->started(path_of(25)));
}

TEST_F(PrefetchTest, TakingAQueuedPhotoSkipsItsRead) {
  for (int n = 1; n <= 3; ++n) record(n);
  // All three photos lie on C: and share one worker, so holding the first read keeps 2 and 3
  // queued.
  loader_->hold(path_of(1));
  plan({1, 2, 3});
  ASSERT_TRUE(eventually([&] { return loader_->started(path_of(1)); }));
  EXPECT_FALSE(take(2));  // at once, without waiting for the read of photo 1
  loader_->answer(path_of(1), std::string("one"));
  // The worker goes in plan order, so once 3 has started it has already passed over 2, and the
  // next check cannot come too early.
  ASSERT_TRUE(eventually([&] { return loader_->started(path_of(3)); }));
  EXPECT_FALSE(loader_->started(path_of(2)));
  EXPECT_EQ(take(1)->bytes, "one");
}

TEST_F(PrefetchTest, ConsumerWaitsForAReadUnderWay) {
  record(1);
  record(2);
  loader_->hold(path_of(1));
  loader_->hold(path_of(2));
  plan({1, 2});
  ASSERT_TRUE(eventually([&] { return loader_->started(path_of(1)); }));
  std::optional<PrefetchedBytes> got;
  // The take may begin before or after the answer arrives; both orders must end with the same
  // bytes.
  std::thread consumer([&] { got = take(1); });
  loader_->answer(path_of(1), std::string("late"));
  consumer.join();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->bytes, "late");

  // A failed read ends the wait with a miss.
  ASSERT_TRUE(eventually([&] { return loader_->started(path_of(2)); }));
  std::thread failing([&] { got = take(2); });
  loader_->answer(path_of(2), make_error("io"));
  failing.join();
  EXPECT_FALSE(got);
}

TEST_F(PrefetchTest, ConsumerGivesUpAfterTwoMinutes) {
  record(1, {}, 100);
  loader_->hold(path_of(1));
  plan({1});
  ASSERT_TRUE(eventually([&] { return loader_->started(path_of(1)); }));
  std::atomic<bool> done{false};
  std::optional<PrefetchedBytes> got;
  // Taken before the consumer starts, so that a higher count shows a new wait on the clock.
  // Advancing earlier could let the time pass before the consumer began to count it.
  const int waits = clock_->waits();
  std::thread consumer([&] {
    got = take(1);
    done = true;
  });
  ASSERT_TRUE(eventually([&] { return clock_->waits() > waits; }));
  clock_->advance(119s);
  EXPECT_FALSE(eventually([&] { return done.load(); }, 100ms));
  // The total is now 120 s, the point at which the wait ends; 119 s was not enough.
  clock_->advance(1s);
  consumer.join();
  EXPECT_FALSE(got);
  EXPECT_EQ(cache_->bytes_in_use(), 100u);  // the read is still under way
  loader_->answer(path_of(1), std::string(100, 'y'));
  EXPECT_TRUE(eventually([&] { return cache_->bytes_in_use() == 0; })) << "late bytes are dropped";
  EXPECT_FALSE(take(1));
}

TEST_F(PrefetchTest, NewPlanDropsTheReadInFlight) {
  record(1, {}, 1000);
  record(2, {}, 20);
  loader_->hold(path_of(1));
  loader_->hold(path_of(2));
  plan({1});
  ASSERT_TRUE(eventually([&] { return loader_->started(path_of(1)); }));
  EXPECT_EQ(cache_->bytes_in_use(), 1000u);
  plan({2});
  // The worker is still inside the read of photo 1, so nothing of the new plan is counted yet. The
  // use goes from 1000 to 0, and to 20 once photo 2 starts.
  EXPECT_EQ(cache_->bytes_in_use(), 0u);
  loader_->answer(path_of(1), std::string(1000, 'a'));
  ASSERT_TRUE(eventually([&] { return loader_->started(path_of(2)); }));
  EXPECT_EQ(cache_->bytes_in_use(), 20u);
  EXPECT_FALSE(take(1));
  loader_->answer(path_of(2), std::string(20, 'b'));
  auto second = take(2);
  ASSERT_TRUE(second);
  // A lease of a replaced plan gives back nothing.
  plan({});
  record(3);
  plan({3});
  ASSERT_TRUE(eventually([&] { return cache_->bytes_in_use() == 10; }));
  // Giving back its 20 bytes here would wrongly lower the 10 that belong to the current plan.
  second->lease.release();
  EXPECT_EQ(cache_->bytes_in_use(), 10u);
}

TEST_F(PrefetchTest, IdleForFiveMinutesDropsEverything) {
  record(1);
  record(2);
  plan({1, 2});
  ASSERT_TRUE(eventually([&] { return cache_->bytes_in_use() == 20; }));
  // Exactly 300 s still keeps the bytes; they go only once the idle time is longer, here at 301 s.
  clock_->advance(300s);
  EXPECT_FALSE(eventually([&] { return cache_->bytes_in_use() == 0; }, 100ms));
  clock_->advance(1s);
  EXPECT_TRUE(eventually([&] { return cache_->bytes_in_use() == 0; }));
  EXPECT_FALSE(take(1));
}

TEST_F(PrefetchTest, OneWorkerPerVolumeReadingInParallel) {
  record(1, R"(C:\a.jpg)");
  record(2, R"(D:\b.jpg)");
  // The lower-case drive letter must map to the same volume as `C:\`, or the later plan would
  // start a third thread.
  record(3, R"(c:\c.jpg)");
  loader_->hold(R"(C:\a.jpg)");
  loader_->hold(R"(D:\b.jpg)");
  plan({1, 2});
  EXPECT_TRUE(eventually([&] { return loader_->started(R"(C:\a.jpg)") && loader_->started(R"(D:\b.jpg)"); }));
  EXPECT_EQ(threads_started_, 2);
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_NE(log_[0].find(R"(quilmora-prefetch-C:\)"), std::string::npos) << log_[0];
  EXPECT_NE(log_[1].find(R"(quilmora-prefetch-D:\)"), std::string::npos) << log_[1];
  // The worker for C: is still blocked in its old read. It is kept for the new plan and turns to
  // photo 3 when that read returns.
  plan({3});
  loader_->answer(R"(C:\a.jpg)", std::string("a"));
  EXPECT_TRUE(eventually([&] { return loader_->started(R"(c:\c.jpg)"); }));
  EXPECT_EQ(threads_started_, 2);
}

TEST_F(PrefetchTest, ShutdownWaitsForAWorkerToFinishItsRead) {
  record(1);
  loader_->hold(path_of(1));
  EXPECT_EQ(plan({1}), 1u);
  ASSERT_TRUE(eventually([&] { return loader_->started(path_of(1)); }));
  // Returns although the read is still held; waiting for the workers to end is a separate call.
  shutdown_prefetch(*cache_);
  EXPECT_FALSE(wait_for_prefetch_workers(*cache_, 0ms)) << "the worker is still reading";
  loader_->open_all();
  EXPECT_TRUE(wait_for_prefetch_workers(*cache_, 1h));
  EXPECT_EQ(threads_started_, 1);
}

TEST_F(PrefetchTest, UnstartableWorkerLeavesSlotsForConsumers) {
  auto gate =
      std::make_shared<VolumeGate>([loader = loader_](const std::filesystem::path& path) { return loader->load(path); },
                                   std::make_shared<ReadBudget>(kPrefetchMiB), volume_key);
  PrefetchHooks hooks;
  hooks.clock = clock_;
  int attempts = 0;
  // Counts the attempt and reports failure through the comma operator, without ever running the
  // body.
  hooks.start_thread = [&](std::function<void()>) { return ++attempts, false; };
  auto cache = make_prefetch_cache(std::move(gate), PrefetchSettings{.byte_budget = kPrefetchMiB}, std::move(hooks));
  record(1);
  const std::vector<std::string> ids{id_of(1)};
  const FindOriginal find = [&](std::string_view) { return records_.at(id_of(1)); };
  EXPECT_EQ(plan_prefetch(*cache, ids, find), 1u);
  EXPECT_EQ(plan_prefetch(*cache, ids, find), 1u);
  EXPECT_EQ(attempts, 1) << "the volume stays in the running set";
  // The slot was never begun, so the take misses at once instead of waiting for a worker that does
  // not exist.
  EXPECT_FALSE(take_prefetched(*cache, id_of(1)));
  EXPECT_EQ(loader_->reads(), 0u);
}

}  // namespace
}  // namespace quilmora::photos
