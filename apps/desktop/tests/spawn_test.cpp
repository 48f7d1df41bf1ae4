#include "platform/spawn.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>

#include "common/unique_fd.hpp"
#include "temp_folder.hpp"

namespace quilmora::platform {
namespace {

using testing_support::read_text;
using testing_support::TempFolder;
using testing_support::write_text;

// What runs is the file the descriptor was opened on, even when another file has taken its name since.
TEST(Spawn, ADescriptorRunsTheFileItWasOpenedOn) {
  TempFolder temp;
  const auto program = temp / "program";
  std::filesystem::copy_file("/bin/sh", program);
  UniqueFd checked(::open(program.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(checked);
  std::filesystem::copy_file("/bin/false", temp / "other");
  std::filesystem::rename(temp / "other", program);

  const auto marker = temp / "marker";
  const std::array<std::string, 2> arguments{"-c", "echo \"$0\" > '" + marker.native() + "'"};
  ASSERT_TRUE(spawn_descriptor_detached(checked.get(), "the-checked-file", arguments));
  for (int i = 0; i < 1000 && read_text(marker).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(read_text(marker), "the-checked-file\n");

  // A file that cannot be run is reported, not taken for started.
  write_text(temp / "notes.txt", "not a program");
  UniqueFd text(::open((temp / "notes.txt").c_str(), O_RDONLY | O_CLOEXEC));
  EXPECT_FALSE(spawn_descriptor_detached(text.get(), "notes", {}));
}

}  // namespace
}  // namespace quilmora::platform
