/*
 * Checks how the applications and desktop folders are worked out from environment variables and
 * the user-dirs.dirs file, using a map in place of the real environment.
 */
#include "platform/shortcut_folders.hpp"

#include <gtest/gtest.h>

#include <map>

#include "temp_folder.hpp"

namespace quilmora::platform {
namespace {

using testing_support::TempFolder;
using testing_support::write_text;

TEST(ShortcutFolders, ApplicationsAndDesktopFollowTheUsersFolders) {
  TempFolder temp;
  std::map<std::string, std::string> variables = {{"LOCALAPPDATA", (temp / "local").native()},
                                                  {"APPDATA", (temp / "config").native()},
                                                  {"HOME", (temp / "home").native()}};
  // Reads the map at each call, so clearing it later in the test takes effect without a new
  // lookup.
  const auto environment = [&](std::string_view name) -> std::optional<std::string> {
    const auto it = variables.find(std::string(name));
    return it == variables.end() ? std::nullopt : std::optional(it->second);
  };
  // Rewrites user-dirs.dirs with a single setting below a comment line and asks again, so no case
  // sees an earlier one's setting.
  const auto desktop_for = [&](const char* setting) {
    write_text(temp / "config/user-dirs.dirs", std::string("# written by xdg-user-dirs-update\n") + setting + "\n");
    return shortcut_folders(environment).desktop;
  };

  EXPECT_EQ(shortcut_folders(environment).applications, temp / "local/applications");
  EXPECT_EQ(shortcut_folders(environment).desktop, temp / "home/Desktop");
  EXPECT_EQ(desktop_for("XDG_DESKTOP_DIR=\"$HOME/Bureau\""), temp / "home/Bureau");
  EXPECT_EQ(desktop_for("XDG_DESKTOP_DIR=\"/data/desk\""), std::filesystem::path("/data/desk"));
  EXPECT_EQ(desktop_for("XDG_DESKTOP_DIR=\"$HOME/\""), std::nullopt);  // the desktop folder is turned off
  // A value without quotes, or a file that sets only another folder, falls back to Desktop under
  // HOME.
  EXPECT_EQ(desktop_for("XDG_DESKTOP_DIR=Bureau"), temp / "home/Desktop");
  EXPECT_EQ(desktop_for("XDG_DOWNLOAD_DIR=\"$HOME/Downloads\""), temp / "home/Desktop");

  variables.clear();
  // A relative HOME must not be used as a base.
  variables["HOME"] = "relative";
  // Without a usable HOME the account's home folder still names a desktop; only the variables were ignored.
  EXPECT_NE(shortcut_folders(environment).desktop, std::filesystem::path("relative/Desktop"));
}

}  // namespace
}  // namespace quilmora::platform
