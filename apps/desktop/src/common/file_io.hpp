#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace quilmora {

// The whole file. Error codes: "not_found" when it does not exist, "too_large" past `limit` bytes, "io" otherwise.
Result<std::string> read_file_bytes(const std::filesystem::path& path, std::size_t limit = 64 * 1024 * 1024);

// Writes "<path>.tmp", fsyncs it, renames it over `path` and fsyncs the folder, so a crash leaves either the old
// file or the new one whole, never a mix. Error codes: "disk_full" when the disk is full, "io" otherwise; on
// failure the ".tmp" file is removed and `path` is untouched.
Status write_file_atomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644);

// Makes renames and creations inside `folder` durable. Failures are ignored: callers use it after the data
// itself is safe.
void sync_folder(const std::filesystem::path& folder);

// Creates `folder` and any missing parents; every folder it creates gets `mode` (before the umask). Existing
// folders keep their mode. False when the folder does not exist afterwards.
bool create_folders(const std::filesystem::path& folder, mode_t mode = 0700);

}  // namespace quilmora
