#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/environment.hpp"

namespace quilmora::platform {

// One entry of the user's "user-dirs.dirs" in the settings folder, such as XDG_DESKTOP_DIR="$HOME/Schreibtisch",
// with "$HOME" resolved against `profile` ("$HOME" alone gives the profile itself). Nothing when the file or
// the entry is missing or the value is neither "$HOME…" nor absolute.
std::optional<std::filesystem::path> user_dir(const EnvironmentLookup& environment, std::string_view name,
                                              const std::filesystem::path& profile);

}  // namespace quilmora::platform
