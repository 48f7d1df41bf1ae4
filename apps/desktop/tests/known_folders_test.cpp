/*
 * Pins down how Windows-style folder names resolve on Linux: the variable of that name first, then
 * the XDG variable, then a place under HOME. Lookups go through a fixed environment passed as an
 * argument, so the rows do not depend on the real one. The remaining tests use the real file
 * system for the private temporary folder, for path identity and for the path of the running
 * binary.
 */
#include "platform/known_folders.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/fixed_environment.hpp"
#include "temp_folder.hpp"

namespace quilmora::platform {
namespace {

using testing_support::fixed_environment;
using testing_support::TempFolder;

struct FolderCase {
  const char* name;
  KnownFolder folder;
  testing_support::Variables variables;
  // Must be set in each row, because the loop dereferences it without a check.
  std::optional<std::string> expected;
};

TEST(KnownFolders, VariableFirstThenXdgThenHome) {
  // An empty or relative value counts as unset and the search goes on: XDG_DATA_HOME=x with
  // HOME=/h gives /h/.local/share, not a path that depends on the working directory.
  const std::vector<FolderCase> cases = {
      {"LOCALAPPDATA wins", KnownFolder::LocalAppData, {{"LOCALAPPDATA", "/l"}, {"XDG_DATA_HOME", "/x"}}, "/l"},
      {"empty LOCALAPPDATA falls back",
       KnownFolder::LocalAppData,
       {{"LOCALAPPDATA", ""}, {"XDG_DATA_HOME", "/x"}},
       "/x"},
      {"relative XDG ignored", KnownFolder::LocalAppData, {{"XDG_DATA_HOME", "x"}, {"HOME", "/h"}}, "/h/.local/share"},
      {"relative LOCALAPPDATA ignored",
       KnownFolder::LocalAppData,
       {{"LOCALAPPDATA", "l"}, {"HOME", "/h"}},
       "/h/.local/share"},
      {"HOME last", KnownFolder::LocalAppData, {{"HOME", "/h"}}, "/h/.local/share"},
      {"APPDATA wins", KnownFolder::RoamingAppData, {{"APPDATA", "/r"}, {"XDG_CONFIG_HOME", "/c"}}, "/r"},
      {"XDG config", KnownFolder::RoamingAppData, {{"XDG_CONFIG_HOME", "/c"}, {"HOME", "/h"}}, "/c"},
      {"config under HOME", KnownFolder::RoamingAppData, {{"HOME", "/h"}}, "/h/.config"},
      {"USERPROFILE wins", KnownFolder::Profile, {{"USERPROFILE", "/p"}, {"HOME", "/h"}}, "/p"},
      {"profile is HOME", KnownFolder::Profile, {{"HOME", "/h"}}, "/h"},
      {"TEMP wins", KnownFolder::Temp, {{"TEMP", "/t"}, {"TMPDIR", "/other"}}, "/t"},
      {"relative HOME ignored", KnownFolder::Profile, {{"HOME", "h"}, {"USERPROFILE", "/p"}}, "/p"},
  };
  for (const auto& c : cases) {
    const auto found = known_folder(c.folder, fixed_environment(c.variables));
    ASSERT_TRUE(found.has_value()) << c.name;
    EXPECT_EQ(found->native(), *c.expected) << c.name;
  }
  EXPECT_EQ(known_folder_path("APPDATA", fixed_environment({{"APPDATA", "/r"}})), std::filesystem::path("/r"));
  // Only known names are answered; a variable being set to an absolute path is not enough.
  EXPECT_FALSE(known_folder_path("PROGRAMFILES", fixed_environment({{"PROGRAMFILES", "/p"}})).has_value());
}

TEST(KnownFolders, TemporaryFolderWithoutTempIsPrivate) {
  TempFolder temp;
  const auto folder = known_folder(KnownFolder::Temp, fixed_environment({{"TMPDIR", temp.path().native()}}));
  ASSERT_TRUE(folder.has_value());
  EXPECT_EQ(folder->parent_path(), temp.path());
  struct stat info {};
  // lstat does not follow links, so a symlink to a directory would fail the S_ISDIR check below.
  ASSERT_EQ(::lstat(folder->c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // The mask drops the file type bits. Mode 0700 together with the owner check means that no other
  // ordinary user can list the folder or create files in it.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(info.st_uid, ::geteuid());
  // One folder for the whole process.
  EXPECT_EQ(known_folder(KnownFolder::Temp, fixed_environment({{"TMPDIR", temp.path().native()}})), folder);
}

TEST(KnownFolders, SamePathComparesTheFileItself) {
  TempFolder temp;
  ASSERT_TRUE(create_folders(temp / "Folder"));
  std::filesystem::create_directory_symlink(temp / "Folder", temp / "link");

  EXPECT_TRUE(same_path(temp / "Folder", temp / "link"));
  EXPECT_TRUE(same_path(temp / "Folder", temp / "Folder/./"));
  // The link leads to Folder, .. goes up to the temporary folder, and the last step comes back to
  // Folder.
  EXPECT_TRUE(same_path(temp / "Folder", temp / "link/../Folder"));
  // Linux names are case-sensitive: another spelling is another (here missing) folder.
  EXPECT_FALSE(same_path(temp / "Folder", temp / "folder"));
  // Equal text is not enough: with nothing on disk there is no file to compare, so the answer is
  // false.
  EXPECT_FALSE(same_path(temp / "missing", temp / "missing"));
  EXPECT_FALSE(same_path(temp / "Folder", temp.path()));
}

TEST(KnownFolders, RunningExecutableIsThisTestBinary) {
  const auto path = running_executable_path();
  ASSERT_TRUE(path.has_value());
  EXPECT_TRUE(path->is_absolute());
  // The kernel provides /proc/self/exe as a link to the running binary, so this relies on
  // same_path following links.
  EXPECT_TRUE(same_path(*path, "/proc/self/exe"));
}

}  // namespace
}  // namespace quilmora::platform
