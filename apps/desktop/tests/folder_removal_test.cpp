/*
 * Checks deletion of whole folder trees in two forms: remove_folder_tree, which has finished when
 * it returns, and the scheduling calls, which hand the work to another process and return first.
 * The tests build real files in a TempFolder and then look at the disk as well as at the result.
 * In the scheduled case an flock serves as the end signal: the test passes its locked descriptor
 * along, closes its own copy, and polls until the lock can be taken again.
 */
#include "platform/folder_removal.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "common/unique_fd.hpp"

#include "temp_folder.hpp"

namespace quilmora::platform {
namespace {

using testing_support::TempFolder;
using testing_support::write_text;

TEST(FolderRemoval, TreeGoesButLinksAreNotFollowed) {
  TempFolder temp;
  const auto doomed = temp / "doomed";
  write_text(temp / "outside/keep.txt", "keep");
  for (int i = 0; i < 300; ++i) write_text(doomed / "many" / (std::to_string(i) + ".txt"), "x");
  write_text(doomed / "a/b/c/d/deep.txt", "x");
  // Both links lead to files that must survive. A removal that descended through the folder link,
  // or deleted what a link names, would take keep.txt with it.
  std::filesystem::create_directory_symlink(temp / "outside", doomed / "a/link-to-outside");
  std::filesystem::create_symlink(temp / "outside/keep.txt", doomed / "file-link");

  EXPECT_TRUE(remove_folder_tree(doomed).ok());
  EXPECT_FALSE(std::filesystem::exists(doomed));
  EXPECT_TRUE(std::filesystem::exists(temp / "outside/keep.txt"));
  EXPECT_TRUE(remove_folder_tree(doomed).ok());  // nothing left to remove
}

TEST(FolderRemoval, LinkInPlaceOfTheFolderGoesButNotWhatItPointsTo) {
  TempFolder temp;
  write_text(temp / "outside/keep.txt", "keep");
  std::filesystem::create_directory_symlink(temp / "outside", temp / "link");
  EXPECT_TRUE(remove_folder_tree(temp / "link").ok());
  // is_symlink looks at the link itself, so even a link left dangling would be noticed here.
  EXPECT_FALSE(std::filesystem::is_symlink(temp / "link"));
  EXPECT_TRUE(std::filesystem::exists(temp / "outside/keep.txt"));
}

TEST(FolderRemoval, ScheduleRefusesBadListsAndStartsNothing) {
  EXPECT_EQ(schedule_folder_removal({}).error().code, "path");
  // The first entry is acceptable on its own, so this shows that one bad path refuses the whole
  // list.
  const std::vector<std::filesystem::path> empty_path = {"/tmp/x", ""};
  EXPECT_EQ(schedule_folder_removal(empty_path).error().code, "path");
  const std::vector<std::filesystem::path> relative = {"Quilmora"};
  EXPECT_EQ(schedule_folder_removal(relative).error().code, "path");
  const std::vector<std::filesystem::path> climbing = {"/tmp/a/../b"};
  EXPECT_EQ(schedule_folder_removal(climbing).error().code, "path");
}

// A lock file held exclusively through one descriptor, as an uninstallation holds the removal lock.
UniqueFd held_removal_lock(const std::filesystem::path& file) {
  UniqueFd lock(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  // An ASSERT cannot be used here, since it returns without a value and this function returns the
  // descriptor.
  EXPECT_TRUE(lock && ::flock(lock.get(), LOCK_EX | LOCK_NB) == 0);
  return lock;
}

TEST(FolderRemoval, ScheduledFoldersGoAfterThisCallReturnsAndTheLockIsHeldUntilTheLastPass) {
  TempFolder temp;
  write_text(temp / "install/quilmora", "program");
  // Space, percent sign and quotes would change the meaning of this path if it went unescaped
  // through a shell or a format string.
  write_text(temp / "data 100%/\"quoted\"/settings.json", "{}");
  const std::vector<std::filesystem::path> folders = {temp / "install", temp / "data 100%"};
  {
    const auto lock = held_removal_lock(temp / "removal.lock");
    ASSERT_TRUE(schedule_removal({.trees = folders}, {.pause = std::chrono::seconds(1), .held_lock = lock.get()}).ok());
    // The removal starts a second later, once the calling program has ended.
    EXPECT_TRUE(std::filesystem::exists(temp / "install/quilmora"));
  }
  // The removal's process let the lock go only after its last pass: by then both folders are gone.
  const UniqueFd waiting(::open((temp / "removal.lock").c_str(), O_RDWR | O_CLOEXEC));
  ASSERT_TRUE(waiting);
  // The second open has a lock owner of its own, so flock fails while the removal's process keeps
  // its copy of the first descriptor. 600 tries 100 ms apart make one minute.
  for (int i = 0; i < 600 && ::flock(waiting.get(), LOCK_EX | LOCK_NB) != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Taking a lock this descriptor already holds succeeds, so this passes whenever the loop ended
  // early.
  ASSERT_EQ(::flock(waiting.get(), LOCK_EX | LOCK_NB), 0) << "the removal did not end within a minute";
  EXPECT_FALSE(std::filesystem::exists(temp / "install"));
  EXPECT_FALSE(std::filesystem::exists(temp / "data 100%"));
}

TEST(FolderRemoval, ARemovalProcessThatCannotStartIsReportedAndRemovesNothing) {
  TempFolder temp;
  write_text(temp / "install/quilmora", "program");
  const auto lock = held_removal_lock(temp / "removal.lock");
  // Stands in for fork and fails the way fork does, with -1 and errno set.
  const RemovalSchedule failing{.pause = std::chrono::seconds(0), .held_lock = lock.get(), .fork_worker = [] {
                                  errno = EAGAIN;
                                  return pid_t{-1};
                                }};
  const auto scheduled = schedule_removal({.trees = {temp / "install"}}, failing);
  ASSERT_FALSE(scheduled.ok());
  // The code is the system's text for errno, not a short word such as "path".
  EXPECT_EQ(scheduled.error().code, std::strerror(EAGAIN));
  EXPECT_TRUE(std::filesystem::exists(temp / "install/quilmora"));
}

}  // namespace
}  // namespace quilmora::platform
