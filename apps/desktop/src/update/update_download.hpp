#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "update/updater.hpp"

namespace quilmora {

// "Quilmora-Setup-<version>": a complete executable of that version, as the updates folder holds it.
std::string installer_file_name(std::string_view version);
// Added to the installer's name while it downloads.
inline constexpr std::string_view kPartialInstallerSuffix = ".part";

// SHA-256 of the whole file behind `fd`, read from its start in 1 MiB pieces, as 64 lower-case hexadecimal digits;
// none when a read fails.
std::optional<std::string> sha256_file_hex(int fd);

// True when the file has exactly `size` bytes whose SHA-256 is `sha256_hex` (letter case ignored). A file that
// cannot be read fails.
bool verify_download(const std::filesystem::path& file, std::uint64_t size, std::string_view sha256_hex);
bool verify_download(int fd, std::uint64_t size, std::string_view sha256_hex);

// What the download thread fetches, copied from the accepted entry when the download starts.
struct DownloadJob {
  std::shared_ptr<Updater> updater;
  std::string version;
  std::string url;
  std::string sha256;
  std::uint64_t size = 0;
};

// Body of the download thread: fetches the installer into the updates folder, resuming a partial file with a range
// request and trying up to six times with growing pauses, keeps it only when its size and SHA-256 match, and leaves
// the updater "ready" or "error" with the reason ("net", "disk", "sha").
void download_update(const DownloadJob& job);

}  // namespace quilmora
