/*
 * Pins how path text is judged and tidied, and when one folder counts as the direct child of
 * another. The first test works on strings alone and touches no files. The second builds real
 * folders and a link in a temporary folder, because the comparison follows links before it
 * decides, and then runs a table of cases against them.
 */
#include "platform/path_guards.hpp"

#include <gtest/gtest.h>

#include "temp_folder.hpp"

namespace quilmora::platform {
namespace {

using testing_support::TempFolder;

TEST(PathGuards, PlainAbsolutePaths) {
  EXPECT_TRUE(is_plain_absolute("/home/u/Quilmora"));
  EXPECT_TRUE(is_plain_absolute("/home/u/Quilmora/"));
  EXPECT_FALSE(is_plain_absolute("/"));
  EXPECT_FALSE(is_plain_absolute("home/u"));
  EXPECT_FALSE(is_plain_absolute("/home/u/../v"));
  EXPECT_FALSE(is_plain_absolute("/home/./u"));
  // Runs of slashes become one and a trailing slash goes, but the root keeps its only slash.
  EXPECT_EQ(normalize_path_text("/home//u///Quilmora//"), "/home/u/Quilmora");
  EXPECT_EQ(normalize_path_text("/"), "/");
}

TEST(PathGuards, DirectChildComparesResolvedFoldersExactly) {
  TempFolder temp;
  const auto programs = temp / "Programs";
  ASSERT_TRUE(create_folders(programs / "Quilmora"));
  // Exists beside "Programs" so that the parent in other letters is refused for its name and not
  // for being missing. This needs a file system that tells letter case apart.
  ASSERT_TRUE(create_folders(temp / "programs"));
  std::filesystem::create_directory_symlink(programs, temp / "linked-programs");

  struct Case {
    const char* name;
    std::filesystem::path path;
    // No value and an empty path are separate cases, and both must refuse.
    std::optional<std::filesystem::path> parent;
    // No value accepts a child of whatever name. "Programs/Other" is never created yet passes, so
    // the child itself need not exist.
    std::optional<std::string_view> expected_name;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"direct child with its name", programs / "Quilmora", programs, "Quilmora", true},
      {"parent given with trailing slashes", programs / "Quilmora", temp / "Programs//", "Quilmora", true},
      {"parent reached through a link", programs / "Quilmora", temp / "linked-programs", "Quilmora", true},
      {"child named through a link", temp / "linked-programs/Quilmora", programs, "Quilmora", true},
      {"no expected name", programs / "Other", programs, std::nullopt, true},
      {"name in other letter case", programs / "QUILMORA", programs, "Quilmora", false},
      {"parent in other letter case", programs / "Quilmora", temp / "programs", "Quilmora", false},
      {"grandchild", programs / "Quilmora/x", programs, std::nullopt, false},
      {"parent one level up", programs / "Quilmora", temp.path(), "Quilmora", false},
      {"dot-dot component", programs / "x/../Quilmora", programs, "Quilmora", false},
      {"relative path", "Programs/Quilmora", programs, "Quilmora", false},
      {"root as parent", "/Quilmora", std::filesystem::path("/"), "Quilmora", false},
      {"no parent", programs / "Quilmora", std::nullopt, "Quilmora", false},
      {"empty parent", programs / "Quilmora", std::filesystem::path(), "Quilmora", false},
      {"parent that does not exist", temp / "gone/Quilmora", temp / "gone", "Quilmora", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_direct_child(c.path, c.parent, c.expected_name), c.expected) << c.name;
}

}  // namespace
}  // namespace quilmora::platform
