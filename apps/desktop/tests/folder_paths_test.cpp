/*
 * Checks the text rules for folder paths: splitting a relative path into safe segments, comparing
 * two folder paths, taking a folder's display name and joining segments onto a folder. The cases
 * are plain strings and create nothing on disk. The split also refuses names that Windows reserves
 * or cannot store, although the absolute paths here are Unix ones.
 */
#include "desktop_api/folder_paths.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quilmora::desktop_api {
namespace {

using Segments = std::vector<std::string>;

TEST(FolderPaths, SegmentRules) {
  struct Case {
    std::string relative;
    // An empty list is a valid answer and differs from none: "" names the folder itself.
    std::optional<Segments> segments;  // none: refused
  };
  // Reserved device names are matched without regard to case and up to the first dot, so
  // "aux.tar.gz" is refused for its "aux". "COM10" and "console.txt" pass because the whole part
  // before the dot must match, and ".con" because that part is empty. A segment of 255 letters is
  // the longest accepted. The string with a zero byte needs its length of 8 spelled out; without
  // it the text would end at "nul" and be refused as a device name instead.
  const std::vector<Case> cases = {
      {"", Segments{}},
      {"a/b.jpg", Segments{"a", "b.jpg"}},
      {"COM10", Segments{"COM10"}},
      {"console.txt", Segments{"console.txt"}},
      {"CONSOLE", Segments{"CONSOLE"}},
      {".hidden", Segments{".hidden"}},
      {".con", Segments{".con"}},
      {" leading space", Segments{" leading space"}},
      {"Ảnh cưới/ngày 1/ảnh.jpg", Segments{"Ảnh cưới", "ngày 1", "ảnh.jpg"}},
      {std::string(255, 'x'), Segments{std::string(255, 'x')}},
      {"a\\b.jpg", std::nullopt},
      {"/a", std::nullopt},
      {"a/", std::nullopt},
      {"a//b", std::nullopt},
      {"/", std::nullopt},
      {".", std::nullopt},
      {"..", std::nullopt},
      {"a/../b", std::nullopt},
      {"x.", std::nullopt},
      {"x ", std::nullopt},
      {"con", std::nullopt},
      {"Com3.txt", std::nullopt},
      {"aux.tar.gz", std::nullopt},
      {"nul.tar.gz", std::nullopt},
      {"Lpt0", std::nullopt},
      {"prn", std::nullopt},
      {std::string(256, 'x'), std::nullopt},
      {"a:b", std::nullopt},
      {"a*", std::nullopt},
      {"a?", std::nullopt},
      {"a\"b", std::nullopt},
      {"a<b", std::nullopt},
      {"a>b", std::nullopt},
      {"a|b", std::nullopt},
      {"tab\there", std::nullopt},
      {std::string("nul\0byte", 8), std::nullopt},
      {"del\x7f", std::nullopt},
      {"c1\xc2\x85", std::nullopt},
      {"bad\xff utf8", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(split_relative_path(c.relative), c.segments) << c.relative;
  }
}

TEST(FolderPaths, SameFolderIgnoresRepeatedAndTrailingSlashesButNotCase) {
  EXPECT_TRUE(same_folder_path("/home/u/Photos", "/home/u/Photos/"));
  // Both repeated slashes and a "." step are dropped before comparing.
  EXPECT_TRUE(same_folder_path("/home//u/./Photos", "/home/u/Photos"));
  EXPECT_FALSE(same_folder_path("/home/u/photos", "/home/u/Photos"));
  EXPECT_FALSE(same_folder_path("/home/u/Photos", "/home/u/Photos/2024"));
  // A relative path does not equal the absolute one with the same segments.
  EXPECT_FALSE(same_folder_path("home/u", "/home/u"));
  EXPECT_TRUE(same_folder_path("/", "//"));
}

TEST(FolderPaths, NamesAndJoins) {
  EXPECT_EQ(folder_name_text("/home/u/Ảnh cưới"), "Ảnh cưới");
  EXPECT_EQ(folder_name_text("/home/u/Ảnh cưới/"), "Ảnh cưới");
  // The root has no last segment to use as a name, so the path itself is shown.
  EXPECT_EQ(folder_name_text("/"), "/");
  EXPECT_EQ(join_folder_path("/home/u/Photos/", {"a", "b.jpg"}), "/home/u/Photos/a/b.jpg");
  // Joining must not double the slash at the root, and with no segments it still tidies the base
  // path.
  EXPECT_EQ(join_folder_path("/", {"a"}), "/a");
  EXPECT_EQ(join_folder_path("/home//u", {}), "/home/u");
}

}  // namespace
}  // namespace quilmora::desktop_api
