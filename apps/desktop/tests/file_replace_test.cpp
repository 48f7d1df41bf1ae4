/*
 * Checks that a program file is replaced through a side copy named with ".new", which is then
 * renamed over the target. A result without a value means success, and "busy" means the target was
 * left alone. The pause is passed in as a function, so the tests count the waits and add them up
 * without sleeping.
 */
#include "platform/file_replace.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "temp_folder.hpp"

namespace quilmora::platform {
namespace {

using testing_support::read_text;
using testing_support::TempFolder;
using testing_support::write_text;

TEST(ReplaceFile, SideCopyIsRenamedOverTheTarget) {
  TempFolder temp;
  write_text(temp / "new-build", "new program");
  ::chmod((temp / "new-build").c_str(), 0755);
  write_text(temp / "quilmora", "old program");

  // Stays at 0 when the first rename works, however long the limit is.
  int pauses = 0;
  const auto result = replace_file_with_retry(temp / "new-build", temp / "quilmora", std::chrono::milliseconds(60000),
                                              [&](std::chrono::milliseconds) { ++pauses; });
  EXPECT_FALSE(result.has_value());
  EXPECT_EQ(pauses, 0);
  EXPECT_EQ(read_text(temp / "quilmora"), "new program");
  EXPECT_FALSE(std::filesystem::exists(temp / "quilmora.new"));
  struct stat info {};
  ASSERT_EQ(::stat((temp / "quilmora").c_str(), &info), 0);
  // The mask keeps just the permission bits of `st_mode`, which also holds the file type. 0755 has
  // to carry over from the new build, or the replaced program could not be started.
  EXPECT_EQ(info.st_mode & 0777, 0755u);
}

TEST(ReplaceFile, RenameIsRetriedUntilTheLimitThenGivesUpCleanly) {
  TempFolder temp;
  write_text(temp / "new-build", "new program");
  // A folder in the target's place cannot be replaced by a file: every rename fails.
  ASSERT_TRUE(create_folders(temp / "quilmora/inside"));

  std::chrono::milliseconds waited{0};
  int attempts_after_first = 0;
  const auto result = replace_file_with_retry(temp / "new-build", temp / "quilmora", std::chrono::milliseconds(1000),
                                              [&](std::chrono::milliseconds pause) {
                                                // Only adds up the requested time. The retry loop
                                                // has to count its own pauses towards the limit, as
                                                // no real time passes here.
                                                waited += pause;
                                                ++attempts_after_first;
                                              });
  EXPECT_EQ(result, "busy");
  // Pauses fall between renames, so there is one fewer of them: four of 250 ms use up the 1000 ms,
  // and the fifth rename is the last.
  EXPECT_EQ(attempts_after_first, 4);  // 1000 ms of 250 ms pauses: five renames in all
  EXPECT_EQ(waited, std::chrono::milliseconds(1000));
  // Giving up also removes the side copy, and the folder in the target's place keeps its contents.
  EXPECT_FALSE(std::filesystem::exists(temp / "quilmora.new"));
  EXPECT_TRUE(std::filesystem::is_directory(temp / "quilmora/inside"));

  // A limit of 0 still allows one rename, but no pause and no second try.
  const auto once = replace_file_with_retry(temp / "new-build", temp / "quilmora", std::chrono::milliseconds(0),
                                            [&](std::chrono::milliseconds) { ADD_FAILURE() << "no pause at limit 0"; });
  EXPECT_EQ(once, "busy");
}

TEST(ReplaceFile, UnreadableSourceIsBusyAndLeavesTheTarget) {
  TempFolder temp;
  write_text(temp / "quilmora", "old program");
  // A source that cannot be copied gives the same "busy" as a failed rename, so callers cannot
  // tell the two apart by the result.
  EXPECT_EQ(replace_file_with_retry(temp / "missing", temp / "quilmora", std::chrono::milliseconds(0)), "busy");
  EXPECT_EQ(read_text(temp / "quilmora"), "old program");
  EXPECT_FALSE(std::filesystem::exists(temp / "quilmora.new"));
}

}  // namespace
}  // namespace quilmora::platform
