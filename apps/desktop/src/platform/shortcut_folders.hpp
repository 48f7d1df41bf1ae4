#pragma once

#include <filesystem>
#include <optional>

#include "platform/environment.hpp"

namespace quilmora::platform {

// Where the installer puts its desktop entries.
struct ShortcutFolders {
  // The user's applications folder ("applications" in the Local AppData folder, XDG_DATA_HOME's by default), which
  // desktop menus list; none when no such folder can be named.
  std::optional<std::filesystem::path> applications;
  // The desktop: XDG_DESKTOP_DIR of "user-dirs.dirs" in the roaming folder when it names one, else "Desktop" in
  // the profile; none when the profile is unknown or the user turned the desktop folder off (set it to $HOME).
  std::optional<std::filesystem::path> desktop;
};

ShortcutFolders shortcut_folders(const EnvironmentLookup& environment = process_environment());

}  // namespace quilmora::platform
