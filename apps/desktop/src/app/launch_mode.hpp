#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/environment.hpp"

namespace quilmora {

// Decided once at start and never changed.
enum class LaunchMode : std::uint8_t {
  Run = 0,          // the album application
  Install = 1,      // installer: the setup window
  Uninstall = 2,    // uninstaller: the setup window
  ApplyUpdate = 3,  // puts this executable in place of the installed one, starts that and ends
};

// Installer and uninstaller runs show the setup window and keep their data under the temporary folder.
constexpr bool shows_setup_window(LaunchMode mode) {
  return mode == LaunchMode::Install || mode == LaunchMode::Uninstall;
}

// The per-user install folder: the Local AppData folder, then "Programs", then "Quilmora"; none when no Local
// AppData folder can be found.
std::optional<std::filesystem::path> install_dir(
    const platform::EnvironmentLookup& environment = platform::process_environment());

// True when the executable's folder is the install folder itself (the same folder on disk, whatever the spelling).
bool runs_from_install_folder(const std::optional<std::filesystem::path>& install_folder,
                              const std::optional<std::filesystem::path>& executable);

// The switches match only as whole arguments, byte for byte, and their order does not count: "--apply-update"
// before "--uninstall" before "--portable". Without an install folder the switches are not looked at.
LaunchMode choose_launch_mode(const std::optional<std::filesystem::path>& install_folder,
                              std::span<const std::string> arguments, bool in_install_folder);

}  // namespace quilmora
