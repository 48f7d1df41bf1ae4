#include "common/detached_thread.hpp"

#include <gtest/gtest.h>

#include <alloca.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace quilmora {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kRequestStack = 2 * 1024 * 1024;
constexpr std::size_t kPage = 4096;

// Writes one byte in every page of `bytes` of fresh stack, from the top (nearest the caller) down, the way a
// growing stack reaches new pages: a guard page below the stack is met before anything beneath it.
[[gnu::noinline]] std::size_t touch_stack(std::size_t bytes) {
  auto* area = static_cast<volatile char*>(alloca(bytes));
  std::size_t touched = 0;
  for (std::size_t offset = bytes; offset > 0;) {
    offset = offset > kPage ? offset - kPage : 0;
    area[offset] = 1;
    ++touched;
  }
  return touched;
}

TEST(DetachedThread, RunsEveryWorkOnceAndThenReleasesIt) {
  std::mutex mutex;
  std::condition_variable changed;
  int finished = 0;
  const auto held = std::make_shared<int>(0);
  // In waves, so that later threads run on the stacks of earlier ones.
  for (int wave = 1; wave <= 4; ++wave) {
    for (int i = 0; i < 40; ++i) {
      ASSERT_TRUE(start_detached_thread(256 * 1024, [&, held] {
        std::lock_guard lock(mutex);
        ++finished;
        changed.notify_all();
      }));
    }
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 60s, [&] { return finished == wave * 40; })) << finished;
  }
  // Each work object, with what it captured, is destroyed on its thread right after it ran.
  for (auto waited = 0ms; held.use_count() > 1 && waited < 60s; waited += 10ms) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(held.use_count(), 1);
  std::lock_guard lock(mutex);
  EXPECT_EQ(finished, 160);
}

TEST(DetachedThread, TheWholeRequestedStackIsThereOnEveryRun) {
  const std::size_t depth = kRequestStack - 32 * 1024;
  for (int run = 0; run < 4; ++run) {
    std::promise<std::size_t> touched;
    auto result = touched.get_future();
    ASSERT_TRUE(start_detached_thread(
        kRequestStack, [touched = std::move(touched), depth]() mutable { touched.set_value(touch_stack(depth)); }));
    ASSERT_EQ(result.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(result.get(), depth / kPage);
  }
}

TEST(DetachedThreadDeathTest, OverflowFaultsInsteadOfRunningIntoTheStackBelow) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        std::promise<void> neighbour_started;
        std::promise<void> finish;
        auto finish_signal = finish.get_future().share();
        // The overflowing thread's stack is mapped first; the neighbour's, mapped next, lies below it, so an overflow
        // without a guard page would write into memory that is mapped and keep running.
        std::promise<void> go;
        auto go_signal = go.get_future().share();
        start_detached_thread(kRequestStack, [go_signal] {
          go_signal.wait();
          touch_stack(3 * 1024 * 1024);
          std::_Exit(0);
        });
        start_detached_thread(kRequestStack, [&neighbour_started, finish_signal] {
          neighbour_started.set_value();
          finish_signal.wait();
        });
        neighbour_started.get_future().wait();
        go.set_value();
        std::this_thread::sleep_for(60s);
        std::_Exit(0);
      },
      "");
}

}  // namespace
}  // namespace quilmora
