#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace quilmora::desktop_api {

// "install-manifest.json" in the install folder: {"files": [...], "folders": [...]}, absolute paths of every file
// the installer writes (the manifest too) and every folder it created. It is written before anything else, so an
// installation cut short can still be removed.
struct InstallManifest {
  std::vector<std::filesystem::path> files;
  std::vector<std::filesystem::path> folders;
};

inline constexpr std::string_view kInstallManifestName = "install-manifest.json";

// None when the file is missing, unreadable or not of that shape; entries that are not absolute paths are dropped.
std::optional<InstallManifest> read_install_manifest(const std::filesystem::path& file);

// Written atomically; "disk_full" or "io" on failure.
Status write_install_manifest(const std::filesystem::path& file, const InstallManifest& manifest);

// Both lists with the second's entries not yet in the first appended, in order.
InstallManifest merge_install_manifests(InstallManifest first, const InstallManifest& second);

}  // namespace quilmora::desktop_api
