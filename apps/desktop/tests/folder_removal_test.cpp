#include "platform/folder_removal.hpp"

#include <gtest/gtest.h>

#include <thread>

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
  EXPECT_FALSE(std::filesystem::is_symlink(temp / "link"));
  EXPECT_TRUE(std::filesystem::exists(temp / "outside/keep.txt"));
}

TEST(FolderRemoval, ScheduleRefusesBadListsAndStartsNothing) {
  EXPECT_EQ(schedule_folder_removal({}).error().code, "path");
  const std::vector<std::filesystem::path> empty_path = {"/tmp/x", ""};
  EXPECT_EQ(schedule_folder_removal(empty_path).error().code, "path");
  const std::vector<std::filesystem::path> relative = {"Quilmora"};
  EXPECT_EQ(schedule_folder_removal(relative).error().code, "path");
  const std::vector<std::filesystem::path> climbing = {"/tmp/a/../b"};
  EXPECT_EQ(schedule_folder_removal(climbing).error().code, "path");
}

TEST(FolderRemoval, ScheduledFoldersGoAfterThisCallReturns) {
  TempFolder temp;
  write_text(temp / "install/quilmora", "program");
  write_text(temp / "data 100%/\"quoted\"/settings.json", "{}");
  const std::vector<std::filesystem::path> folders = {temp / "install", temp / "data 100%"};
  ASSERT_TRUE(schedule_folder_removal(folders).ok());
  // The removal starts some three seconds later, once the calling program has ended.
  EXPECT_TRUE(std::filesystem::exists(temp / "install/quilmora"));
  for (int i = 0; i < 200 && (std::filesystem::exists(temp / "install") || std::filesystem::exists(temp / "data 100%"));
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_FALSE(std::filesystem::exists(temp / "install"));
  EXPECT_FALSE(std::filesystem::exists(temp / "data 100%"));
}

}  // namespace
}  // namespace quilmora::platform
