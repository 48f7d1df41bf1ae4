#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/environment.hpp"

namespace quilmora {

// The real per-user data folder: the Local AppData folder joined with the application identifier.
std::optional<std::filesystem::path> real_data_folder(
    const platform::EnvironmentLookup& environment = platform::process_environment());

// The per-user settings folder of the application (roaming folder joined with the identifier), or none.
std::optional<std::filesystem::path> roaming_app_folder(
    const platform::EnvironmentLookup& environment = platform::process_environment());

// The working data folder of installer and uninstaller runs: "Quilmora-setup-data" in the temporary folder,
// created 0700. When that name is taken by anything but a folder of this user's (a link, another user's folder)
// a fresh private "Quilmora-setup-data-XXXXXX" is made beside it instead. None when no temporary folder exists.
std::optional<std::filesystem::path> setup_data_folder(
    const platform::EnvironmentLookup& environment = platform::process_environment());

// The main window's browser profile in the data folder: the page's stored albums live there, per origin.
std::filesystem::path main_profile_folder(const std::filesystem::path& data_dir);

// Names the single-instance guard: one running copy per real data folder.
std::string single_instance_key(const platform::EnvironmentLookup& environment = platform::process_environment());

}  // namespace quilmora
