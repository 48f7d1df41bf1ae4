/*
 * Covers the decision a start of the program has to make: run, install, uninstall or apply an
 * update. The choice takes the install folder, the arguments and a flag telling whether the
 * program runs from that folder. The other two tests cover where the first and the last of these
 * come from: install_dir derives the folder from the environment, and runs_from_install_folder
 * compares real folders on disk.
 */
#include "app/launch_mode.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

#include "temp_folder.hpp"

namespace quilmora {
namespace {

using testing_support::TempFolder;

struct ModeCase {
  const char* name;
  bool has_install_folder;
  std::vector<std::string> arguments;
  bool in_install_folder;
  LaunchMode expected;
};

TEST(LaunchMode, ChoiceFollowsSwitchesAndFolder) {
  // Without an install folder the result is Run, whatever the switch. Otherwise --apply-update
  // beats --uninstall, which beats --portable, and with no switch the folder decides between Run
  // and Install. Switches must match exactly: --portable=1 is ignored, so that start outside the
  // install folder still means Install.
  const std::vector<ModeCase> cases = {
      {"no switch in the install folder", true, {}, true, LaunchMode::Run},
      {"no switch elsewhere", true, {}, false, LaunchMode::Install},
      {"portable elsewhere", true, {"--portable"}, false, LaunchMode::Run},
      {"uninstall", true, {"--uninstall"}, true, LaunchMode::Uninstall},
      {"uninstall beats portable", true, {"--portable", "--uninstall"}, false, LaunchMode::Uninstall},
      {"apply-update beats uninstall", true, {"--uninstall", "--apply-update"}, false, LaunchMode::ApplyUpdate},
      {"apply-update beats portable", true, {"--apply-update", "--portable"}, true, LaunchMode::ApplyUpdate},
      {"switch in other letter case", true, {"--Uninstall"}, true, LaunchMode::Run},
      {"switch with a suffix", true, {"--portable=1"}, false, LaunchMode::Install},
      {"switch with a value after it", true, {"--apply-update", "x"}, false, LaunchMode::ApplyUpdate},
      {"other arguments ignored", true, {"album.quilmora", "-v"}, true, LaunchMode::Run},
      {"no install folder ignores uninstall", false, {"--uninstall"}, false, LaunchMode::Run},
      {"no install folder ignores apply-update", false, {"--apply-update"}, false, LaunchMode::Run},
  };
  // Need not exist, since the rows state directly whether the program runs from it.
  const std::filesystem::path folder = "/home/u/.local/share/Programs/Quilmora";
  for (const auto& c : cases) {
    const auto install = c.has_install_folder ? std::optional(folder) : std::nullopt;
    EXPECT_EQ(choose_launch_mode(install, c.arguments, c.in_install_folder), c.expected) << c.name;
  }
}

TEST(LaunchMode, InstallFolderComesFromLocalAppData) {
  const std::map<std::string, std::string> variables = {{"LOCALAPPDATA", "/data/local"}, {"HOME", "/home/u"}};
  const auto lookup = [&](std::string_view name) -> std::optional<std::string> {
    // This map cannot be searched with a string_view, so the name is copied into a string first.
    const auto it = variables.find(std::string(name));
    return it == variables.end() ? std::nullopt : std::optional(it->second);
  };
  EXPECT_EQ(install_dir(lookup), std::filesystem::path("/data/local/Programs/Quilmora"));
  const auto nothing = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
  // Without HOME the account's home folder still gives a Local AppData folder, so an install folder exists.
  EXPECT_TRUE(install_dir(nothing).has_value());
}

TEST(LaunchMode, InstallFolderIsRecognisedThroughLinks) {
  TempFolder temp;
  const auto install = temp / "Programs/Quilmora";
  ASSERT_TRUE(create_folders(install));
  std::filesystem::create_directory_symlink(install, temp / "link");

  // No file named quilmora is ever created, only the folders. The answer therefore depends on the
  // folder that holds the executable, and a link on either side leads to the same one.
  EXPECT_TRUE(runs_from_install_folder(install, install / "quilmora"));
  EXPECT_TRUE(runs_from_install_folder(install, temp / "link/quilmora"));
  EXPECT_TRUE(runs_from_install_folder(temp / "link", install / "quilmora"));
  EXPECT_FALSE(runs_from_install_folder(install, temp / "quilmora"));
  // An install folder that does not exist yet (a first start from a download) is never the executable's folder.
  EXPECT_FALSE(runs_from_install_folder(temp / "missing", temp / "missing/quilmora"));
  // An unknown install folder or an unknown executable path counts as running from elsewhere.
  EXPECT_FALSE(runs_from_install_folder(std::nullopt, install / "quilmora"));
  EXPECT_FALSE(runs_from_install_folder(install, std::nullopt));
}

}  // namespace
}  // namespace quilmora
