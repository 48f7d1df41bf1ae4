#include "platform/shortcut_folders.hpp"

#include "platform/known_folders.hpp"
#include "platform/user_dirs.hpp"

namespace quilmora::platform {

ShortcutFolders shortcut_folders(const EnvironmentLookup& environment) {
  ShortcutFolders folders;
  if (const auto local = known_folder(KnownFolder::LocalAppData, environment)) {
    folders.applications = *local / "applications";
  }
  const auto profile = known_folder(KnownFolder::Profile, environment);
  if (!profile) return folders;
  // A desktop set to the profile itself means the user has no desktop folder: no shortcut goes there.
  const auto configured = user_dir(environment, "XDG_DESKTOP_DIR", *profile);
  if (!configured) {
    folders.desktop = *profile / "Desktop";
  } else if (*configured != *profile) {
    folders.desktop = *configured;
  }
  return folders;
}

}  // namespace quilmora::platform
