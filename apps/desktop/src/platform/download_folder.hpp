#pragma once

#include <filesystem>
#include <optional>

#include "platform/environment.hpp"

namespace quilmora::platform {

// The user's download folder: XDG_DOWNLOAD_DIR of "user-dirs.dirs" in the settings folder when it names one
// ("$HOME/..." or an absolute path), else "Downloads" in the profile; none when the profile is unknown.
std::optional<std::filesystem::path> download_folder(const EnvironmentLookup& environment = process_environment());

}  // namespace quilmora::platform
