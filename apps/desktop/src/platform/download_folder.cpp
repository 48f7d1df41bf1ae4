/*
 * Finds the download folder in two steps: the profile must be known first, then a configured XDG
 * entry wins over "Downloads" inside that profile.
 */
#include "platform/download_folder.hpp"

#include "platform/known_folders.hpp"
#include "platform/user_dirs.hpp"

namespace quilmora::platform {

std::optional<std::filesystem::path> download_folder(const EnvironmentLookup& environment) {
  const auto profile = known_folder(KnownFolder::Profile, environment);
  if (!profile) return std::nullopt;
  return user_dir(environment, "XDG_DOWNLOAD_DIR", *profile).value_or(*profile / "Downloads");
}

}  // namespace quilmora::platform
