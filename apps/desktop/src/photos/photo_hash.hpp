#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "common/result.hpp"

namespace quilmora::photos {

// The photo id of a file's content: "p_" and the hex of the first 12 bytes of its SHA-256, the id the page computes
// on import. Streams the file through one 1 MiB buffer. Fails with the open or read error ("disk_full" or "io",
// "not_found" for a missing file).
Result<std::string> hash_photo_file(const std::filesystem::path& path);

using PhotoHasher = std::function<Result<std::string>(const std::filesystem::path&)>;

}  // namespace quilmora::photos
