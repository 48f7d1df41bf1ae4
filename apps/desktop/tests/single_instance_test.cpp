/*
 * Checks the guard that lets one copy run per data folder: which role each start gets, how a later
 * start reaches the first, and how wait_until_free waits for a copy to end. Every test points
 * XDG_RUNTIME_DIR at its own temporary folder, so it cannot meet a real running copy.
 */
#include "platform/single_instance.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "temp_folder.hpp"

namespace quilmora::platform {
namespace {

using Role = SingleInstance::Role;

// Takes its own copy of the path, so the lookup stays valid whatever happens to the argument.
EnvironmentLookup runtime_in(const std::filesystem::path& folder) {
  return [folder](std::string_view name) -> std::optional<std::string> {
    if (name == "XDG_RUNTIME_DIR") return folder.native();
    return std::nullopt;
  };
}

// The notice arrives on another thread, so the count is polled every 10 ms for about 5 seconds at
// most.
bool wait_for(const std::atomic<int>& count, int expected) {
  for (int i = 0; i < 500 && count.load() < expected; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return count.load() >= expected;
}

TEST(SingleInstance, ALaterStartTellsTheFirstAndEnds) {
  testing_support::TempFolder runtime;
  const auto environment = runtime_in(runtime.path());
  std::atomic<int> told{0};
  {
    SingleInstance first(
        "data-a", [&] { ++told; }, environment);
    ASSERT_EQ(first.role(), Role::First);
    struct stat info {};
    // The guard creates this folder itself, and only its owner may enter it.
    ASSERT_EQ(::stat((runtime / "quilmora").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    SingleInstance second(
        "data-a", [] { ADD_FAILURE() << "the second start never listens"; }, environment);
    EXPECT_EQ(second.role(), Role::Second);
    EXPECT_TRUE(wait_for(told, 1));

    // Another data folder is another program as far as the guard goes.
    SingleInstance other("data-b", {}, environment);
    EXPECT_EQ(other.role(), Role::First);
  }
  // The first copy ended: the next start runs, whatever socket file it left.
  SingleInstance again("data-a", {}, environment);
  EXPECT_EQ(again.role(), Role::First);
}

TEST(SingleInstance, WaitUntilFreeWaitsForTheRunningCopy) {
  testing_support::TempFolder runtime;
  const auto environment = runtime_in(runtime.path());
  // Passed as the pause function where the name is free, so that any wait at all fails the test.
  const auto never = [](std::chrono::milliseconds) { ADD_FAILURE() << "no wait expected"; };
  EXPECT_TRUE(SingleInstance::wait_until_free("data-a", std::chrono::seconds(60), environment, never));

  auto running = std::make_unique<SingleInstance>("data-a", std::function<void()>{}, environment);
  ASSERT_EQ(running->role(), Role::First);
  int polls = 0;
  EXPECT_TRUE(SingleInstance::wait_until_free("data-a", std::chrono::seconds(60), environment,
                                              [&](std::chrono::milliseconds pause) {
                                                // The pause function stands in for sleeping, so no
                                                // real time passes. The third pause ends the running
                                                // copy, and the next look finds the name free.
                                                EXPECT_EQ(pause, std::chrono::milliseconds(250));
                                                if (++polls == 3) running.reset();  // the old copy ends
                                              }));
  EXPECT_EQ(polls, 3);

  // A copy that never ends is waited for up to the limit, 250 ms at a time.
  SingleInstance held("data-a", {}, environment);
  polls = 0;
  EXPECT_FALSE(SingleInstance::wait_until_free("data-a", std::chrono::seconds(1), environment,
                                               [&](std::chrono::milliseconds) { ++polls; }));
  // One second at 250 ms a time makes 4 pauses.
  EXPECT_EQ(polls, 4);
  EXPECT_TRUE(SingleInstance::wait_until_free("data-b", std::chrono::seconds(1), environment, never));
}

TEST(SingleInstance, AFolderOthersCanEnterIsNotUsed) {
  testing_support::TempFolder runtime;
  // The umask can take bits away from the mode given to mkdir, so the chmod after it makes sure
  // the folder really is 0755.
  ASSERT_EQ(::mkdir((runtime / "quilmora").c_str(), 0755), 0);
  ::chmod((runtime / "quilmora").c_str(), 0755);
  SingleInstance guard("data-a", {}, runtime_in(runtime.path()));
  EXPECT_EQ(guard.role(), Role::Unguarded);
  // An unguarded start leaves no lock file in the folder it refused.
  EXPECT_FALSE(std::filesystem::exists(runtime / "quilmora/data-a.lock"));
}

}  // namespace
}  // namespace quilmora::platform
