/*
 * Checks how version texts are parsed and ordered, and how that order decides which files
 * clean_updates_folder deletes. A file stays only if its name is the installer prefix, a version
 * above the running one and at most one ".part".
 */
#include "update/updates_folder.hpp"

#include <gtest/gtest.h>

#include "temp_folder.hpp"
#include "update/version.hpp"

namespace quilmora {
namespace {

using testing_support::TempFolder;
using testing_support::write_text;

TEST(Version, ThreePartsOfOneToNineDigits) {
  EXPECT_EQ(parse_version("1.3.0"), (Version{1, 3, 0}));
  EXPECT_EQ(parse_version("01.4.0"), (Version{1, 4, 0}));
  EXPECT_EQ(parse_version("999999999.0.1"), (Version{999999999, 0, 1}));
  // Compared as numbers; as text, "1.10.0" would come before "1.9.9".
  EXPECT_GT(*parse_version("1.10.0"), *parse_version("1.9.9"));
  for (const char* bad : {"1.3", "1.3.0.0", "v1.3.0", "1.3.0-beta", "1.3.", ".1.3", "1..3", "1234567890.0.0", "1.3.x",
                          "", " 1.3.0", "1.3.0 "}) {
    EXPECT_FALSE(parse_version(bad).has_value()) << bad;
  }
}

TEST(UpdatesFolder, KeepsOnlyNewerInstallers) {
  TempFolder temp;
  // The flag tells whether the file must survive with 1.3.0 running. An installer of the running
  // version itself goes too, as does its partial file, and so do unrelated names.
  const std::vector<std::pair<const char*, bool>> files = {
      {"Quilmora-Setup-1.4.0", true},
      {"Quilmora-Setup-1.3.1.part", true},
      {"Quilmora-Setup-1.3.0", false},
      {"Quilmora-Setup-1.3.0.part", false},
      {"Quilmora-Setup-1.2.9", false},
      {"Quilmora-Setup-", false},
      {"Quilmora-Setup-new", false},
      {"Quilmora-Setup-1.4.0.exe", false},
      {"Quilmora-Setup-1.4.0.zip", false},
      {"quilmora-setup-1.4.0", false},
      {"notes.txt", false},
      {"Quilmora-Setup-1.4.0.part.old", false},
      {"Quilmora-Setup-1.4.0.part.part", false},
  };
  for (const auto& [name, kept] : files) write_text(temp / name, "x");
  // As a file, this name would be deleted for its old version.
  ASSERT_TRUE(create_folders(temp / "Quilmora-Setup-0.1.0"));

  clean_updates_folder(temp.path(), Version{1, 3, 0});
  for (const auto& [name, kept] : files) EXPECT_EQ(std::filesystem::exists(temp / name), kept) << name;
  EXPECT_TRUE(std::filesystem::is_directory(temp / "Quilmora-Setup-0.1.0"));  // sub-folders stay

  clean_updates_folder(temp / "missing", Version{1, 3, 0});  // a folder that cannot be listed is left alone
}

}  // namespace
}  // namespace quilmora
