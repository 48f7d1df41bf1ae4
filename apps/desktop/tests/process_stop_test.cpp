#include "platform/process_stop.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "platform/spawn.hpp"
#include "temp_folder.hpp"

namespace quilmora::platform {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// A copy of a system program placed in `folder`, so that the processes it runs show their executable there.
fs::path program_copy(const fs::path& folder, std::string_view system_program) {
  fs::create_directories(folder);
  const auto copy = folder / fs::path(system_program).filename();
  fs::copy_file(system_program, copy);
  return copy;
}

bool appears_within(const fs::path& file, std::chrono::seconds limit) {
  for (auto waited = std::chrono::milliseconds(0); waited < limit; waited += std::chrono::milliseconds(20)) {
    if (fs::exists(file)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

struct Exit {
  bool by_signal = false;
  int value = 0;  // exit code or signal number
};

Exit wait_exit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
  return {false, WEXITSTATUS(status)};
}

TEST(ProcessStop, StopsCopiesInTheFolderButNotInASiblingOrTheSparedOne) {
  TempFolder temp;
  const auto inside = program_copy(temp / "Quilmora", "/bin/sleep");
  const auto sibling = program_copy(temp / "Quilmora2", "/bin/sleep");
  const std::vector<std::string> forever = {"1000"};
  const auto first = spawn_process(inside, forever);
  const auto spared = spawn_process(inside, forever);
  const auto other = spawn_process(sibling, forever);
  ASSERT_TRUE(first && spared && other);

  const auto found = processes_running_from(temp / "Quilmora", *spared);
  EXPECT_EQ(found, std::vector<pid_t>{*first});
  stop_processes_running_from(temp / "Quilmora/", *spared);

  EXPECT_EQ(wait_exit(*first).value, SIGTERM);
  // Both of the others still run: each is still there to be stopped by hand.
  EXPECT_EQ(::kill(*spared, 0), 0);
  EXPECT_EQ(::kill(*other, 0), 0);
  EXPECT_EQ(processes_running_from(temp / "Quilmora2", 0), std::vector<pid_t>{*other});
  ::kill(*spared, SIGKILL);
  ::kill(*other, SIGKILL);
  wait_exit(*spared);
  wait_exit(*other);
}

TEST(ProcessStop, TermComesFirstAndKillOnlyAfterTheGrace) {
  TempFolder temp;
  const auto shell = program_copy(temp / "Quilmora", "/bin/bash");
  // One copy ends cleanly on SIGTERM (its handler runs), one ignores it.
  const auto clean =
      spawn_process(shell, std::vector<std::string>{"-c",
                                                    "trap 'echo ended > \"$0\"; exit 0' TERM; : > \"$0.ready\"; "
                                                    "while :; do sleep 0.05; done",
                                                    (temp / "clean").native()});
  ASSERT_TRUE(clean);
  ASSERT_TRUE(appears_within(temp / "clean.ready", std::chrono::seconds(60)));
  // A generous grace: the handler has all the time it needs, so nothing is killed.
  stop_processes_running_from(temp / "Quilmora", 0, std::chrono::seconds(120));
  const auto clean_exit = wait_exit(*clean);
  EXPECT_FALSE(clean_exit.by_signal);
  EXPECT_EQ(clean_exit.value, 0);
  EXPECT_EQ(testing_support::read_text(temp / "clean"), "ended\n");

  const auto stubborn = spawn_process(
      shell, std::vector<std::string>{"-c", "trap '' TERM; : > \"$0.ready\"; while :; do sleep 0.05; done",
                                      (temp / "stubborn").native()});
  ASSERT_TRUE(stubborn);
  ASSERT_TRUE(appears_within(temp / "stubborn.ready", std::chrono::seconds(60)));
  int pauses = 0;
  stop_processes_running_from(temp / "Quilmora", 0, std::chrono::milliseconds(500),
                              [&](std::chrono::milliseconds) { ++pauses; });
  const auto stubborn_exit = wait_exit(*stubborn);
  EXPECT_TRUE(stubborn_exit.by_signal);
  EXPECT_EQ(stubborn_exit.value, SIGKILL);
  EXPECT_EQ(pauses, 5);  // the grace waited out in 100 ms steps
}

}  // namespace
}  // namespace quilmora::platform
