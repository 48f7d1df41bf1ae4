#pragma once

// Finding moved originals again: a walk of a folder the user picked for files with a recorded name (letter case
// ignored) and size, confirmed by their content's photo id, which then become the records' linked originals.

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "desktop_api/dispatch.hpp"
#include "photos/photo_hash.hpp"
#include "photos/photo_ledger.hpp"

namespace quilmora::photos {

struct RelinkLimits {
  // Folders below the chosen one are entered down to this depth; the chosen folder has depth 0.
  int depth = 6;
  // The walk ends once it has seen more files than this.
  std::uint64_t files = 200'000;
};

// {"found","notFound","scanned"}, or the error reply of a failed save of the ledger.
std::variant<nlohmann::ordered_json, desktop_api::ApiReply> relink_photos(PhotoLedger& ledger,
                                                                          const std::filesystem::path& folder,
                                                                          const std::vector<std::string>& ids,
                                                                          const RelinkLimits& limits = {},
                                                                          const PhotoHasher& hash = hash_photo_file);

}  // namespace quilmora::photos
