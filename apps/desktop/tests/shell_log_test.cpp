/*
 * Checks append_shell_log through the files it writes: the line format, the size at which the log
 * starts over, and a folder that cannot be used. The time is an argument, so the expected text is
 * exact.
 */
#include "app/shell_log.hpp"

#include <gtest/gtest.h>

#include "temp_folder.hpp"

namespace quilmora {
namespace {

using testing_support::read_text;
using testing_support::TempFolder;
using testing_support::write_text;

const auto kNow = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));

TEST(ShellLog, LineIsSecondsSpaceMessage) {
  TempFolder temp;
  const auto folder = temp / "not/yet/there";
  // Milliseconds are cut, not rounded: 1700000000.999 is written as 1700000000.
  append_shell_log(folder, "cổng 47861 bận", kNow + std::chrono::milliseconds(999));
  append_shell_log(folder, "two\nlines", kNow);
  EXPECT_EQ(read_text(folder / "shell.log"), "1700000000 cổng 47861 bận\n1700000000 two\nlines\n");
  // Five seconds before the epoch is written as 0, not -5.
  append_shell_log(temp.path(), "before 1970", std::chrono::system_clock::time_point(-std::chrono::seconds(5)));
  EXPECT_EQ(read_text(temp / "shell.log"), "0 before 1970\n");
}

TEST(ShellLog, RestartsOnlyPastTheLimit) {
  TempFolder temp;
  // A log exactly at the limit still grows; one byte more and the old text is dropped first.
  for (const std::size_t size : {kShellLogLimit, kShellLogLimit + 1}) {
    const std::string old_text(size, 'x');
    write_text(temp / "shell.log", old_text);
    append_shell_log(temp.path(), "new", kNow);
    const auto text = read_text(temp / "shell.log");
    if (size == kShellLogLimit) {
      EXPECT_EQ(text, old_text + "1700000000 new\n") << size;
    } else {
      EXPECT_EQ(text, "1700000000 new\n") << size;
    }
  }
}

TEST(ShellLog, UnwritableFolderLosesTheLineQuietly) {
  TempFolder temp;
  write_text(temp / "file", "a file where the folder should be");
  append_shell_log(temp / "file", "lost", kNow);
  EXPECT_EQ(read_text(temp / "file"), "a file where the folder should be");
}

}  // namespace
}  // namespace quilmora
