/*
 * Covers how the compute pool and the photo memory budget are sized, then starts the real pool and
 * looks at its threads. The sizing functions take processors and memory as arguments, so their
 * tables do not depend on the machine. The pool is shared by the process, so the last test must be
 * the one that creates it.
 */
#include "app/resource_limits.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <oneapi/tbb/parallel_for.h>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "common/compute_pool.hpp"

namespace quilmora {
namespace {

TEST(ResourceLimits, PoolSizeByPerformanceMode) {
  struct Case {
    std::optional<std::string_view> mode;
    std::size_t processors;
    std::size_t expected;
  };
  // Light gives 2 threads, balanced a quarter of the processors and the other values half, with 2
  // as the floor: balanced on 6 gives 6 / 4 = 1, raised to 2. Names are case-sensitive, so Light
  // on 16 takes the half rule and gives 8.
  const std::vector<Case> cases = {
      {"light", 4, 2},      {"balanced", 4, 2},   {"auto", 4, 2},      {"light", 8, 2},       {"balanced", 8, 2},
      {"fast", 8, 4},       {"light", 12, 2},     {"balanced", 12, 3}, {std::nullopt, 12, 6}, {"light", 16, 2},
      {"balanced", 16, 4},  {"auto", 16, 8},      {"balanced", 6, 2},  {"balanced", 48, 12},  {"Light", 16, 8},
      {std::nullopt, 1, 2}, {std::nullopt, 0, 2}, {"", 64, 32},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compute_pool_size(c.mode, c.processors), c.expected)
        << (c.mode ? std::string(*c.mode) : "(absent)") << " on " << c.processors;
  }
}

TEST(ResourceLimits, PhotoBudgetFromPhysicalMemory) {
  constexpr std::uint64_t kMiB = 1024 * 1024;
  // The budget is an eighth of memory, held between 64 MiB and 2048 MiB: 1000 MiB gives 125, while
  // 65536 MiB would give 8192 and is cut to 2048.
  const std::vector<std::pair<std::optional<std::uint64_t>, std::uint64_t>> cases = {
      {std::nullopt, 512 * kMiB}, {256 * kMiB, 64 * kMiB},     {512 * kMiB - 1, 64 * kMiB}, {512 * kMiB, 64 * kMiB},
      {8192 * kMiB, 1024 * kMiB}, {16384 * kMiB, 2048 * kMiB}, {65536 * kMiB, 2048 * kMiB}, {1000 * kMiB, 125 * kMiB},
  };
  for (const auto& [memory, expected] : cases) EXPECT_EQ(photo_byte_budget(memory), expected) << memory.value_or(0);
}

std::string current_thread_name() {
  char name[32] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

TEST(ComputePool, CreatedOnceWithNamedWorkers) {
  ASSERT_TRUE(create_compute_pool(3));
  EXPECT_FALSE(create_compute_pool(8));  // the first pool stays for the whole run
  EXPECT_EQ(compute_pool_size(), 3u);

  std::mutex mutex;
  std::set<std::string> names;
  const auto caller = std::this_thread::get_id();
  // The caller may run iterations in the arena too, so it is left out by thread id; the short
  // sleep gives workers time to take some of the work.
  compute_arena().execute([&] {
    tbb::parallel_for(0, 64, [&](int) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (std::this_thread::get_id() == caller) return;
      std::lock_guard lock(mutex);
      names.insert(current_thread_name());
    });
  });
  ASSERT_FALSE(names.empty());
  for (const auto& name : names) {
    EXPECT_TRUE(name == "qmr-export-0" || name == "qmr-export-1" || name == "qmr-export-2") << name;
  }
}

}  // namespace
}  // namespace quilmora
