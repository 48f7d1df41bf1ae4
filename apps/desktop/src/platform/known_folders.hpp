#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/environment.hpp"

namespace quilmora::platform {

// The per-user folders the shell places its files in, under their Windows names.
enum class KnownFolder {
  LocalAppData,    // LOCALAPPDATA, else XDG_DATA_HOME, else ~/.local/share
  RoamingAppData,  // APPDATA, else XDG_CONFIG_HOME, else ~/.config
  Temp,            // TEMP, else a private folder made for this process under TMPDIR (else /tmp)
  Profile,         // USERPROFILE, else HOME, else the home folder of the user's account
};

// The folder, or none when no source gives one. The variable wins when it holds an absolute path, so a user (or a
// test) who sets it moves the folder; empty or relative values count as unset, as the XDG rules say of theirs.
std::optional<std::filesystem::path> known_folder(KnownFolder folder,
                                                  const EnvironmentLookup& environment = process_environment());

// The same by variable name: "LOCALAPPDATA", "APPDATA", "TEMP" or "USERPROFILE"; none for any other name.
std::optional<std::filesystem::path> known_folder_path(std::string_view variable,
                                                       const EnvironmentLookup& environment = process_environment());

// Removes the private temporary folder this process made, with its contents, at the end of the run. A TEMP
// folder given by the user is never removed.
void discard_private_temporary_folder();

// True when both paths exist and name the same file or folder: same device and inode, so links and other spellings
// of one path agree. False on anything that cannot be established.
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

// The running executable's resolved path, or none.
std::optional<std::filesystem::path> running_executable_path();

}  // namespace quilmora::platform
