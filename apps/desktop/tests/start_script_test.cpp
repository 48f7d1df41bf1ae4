/*
 * Checks the script text that carries the shell's version and the machine's cores and memory into
 * the page, and the rounding of bytes to GiB behind it.
 */
#include "window/start_script.hpp"

#include <gtest/gtest.h>

namespace quilmora {
namespace {

TEST(StartScript, ExactTextForAMachine) {
  EXPECT_EQ(desktop_init_script(16, memory_in_gib(34208182272ull)),
            "window.__QUILMORA_DESKTOP__={\"arch\":\"x86_64\",\"platform\":\"linux\",\"version\":\"1.3.0\"};"
            "window.quilmoraMachine={\"cores\":16,\"memoryGb\":31.9};");
  EXPECT_EQ(desktop_init_script(4, std::nullopt),
            "window.__QUILMORA_DESKTOP__={\"arch\":\"x86_64\",\"platform\":\"linux\",\"version\":\"1.3.0\"};"
            "window.quilmoraMachine={\"cores\":4};");
  // Zero cores is written as 1, and a whole number of GiB keeps its decimal, 16.0.
  EXPECT_NE(desktop_init_script(0, 16.0).find("window.quilmoraMachine={\"cores\":1,\"memoryGb\":16.0};"),
            std::string::npos);
}

TEST(StartScript, MemoryRoundsToTenthsHalvesAwayFromZero) {
  // 1342177280 bytes are exactly 1.25 GiB and must give 1.3; 17179869183, one byte short of 16
  // GiB, gives 16.0.
  const struct {
    std::uint64_t bytes;
    double gib;
  } cases[] = {
      {17179869184ull, 16.0}, {17045651456ull, 15.9}, {17179869183ull, 16.0},
      {1342177280ull, 1.3},   {268435456ull, 0.3},    {34208182272ull, 31.9},
  };
  for (const auto& expected : cases) {
    EXPECT_EQ(memory_in_gib(expected.bytes), std::optional<double>(expected.gib)) << expected.bytes;
  }
  EXPECT_FALSE(memory_in_gib(std::nullopt).has_value());
}

}  // namespace
}  // namespace quilmora
