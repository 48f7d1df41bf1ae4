#pragma once

// Finding moved originals again: a walk of a folder the user picked for files with a recorded name (letter case
// ignored) and size, confirmed by their content's photo id, which then become the records' linked originals.

#include <cstdint>
#include <filesystem>
#include <span>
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

// The page's stored name and size of a photo the ledger may not know (an album restored from a backup made on
// another machine). A size of 0 is unknown: any size is tried, the content decides.
struct RelinkHint {
  std::string id;
  std::string name;
  std::uint64_t size = 0;
};

// {"found","notFound","scanned"}, or the error reply of a failed save of the ledger. An asked id the ledger lacks
// is searched by its hint, and a file found for it becomes a new linked record in the same save.
std::variant<nlohmann::ordered_json, desktop_api::ApiReply> relink_photos(
    PhotoLedger& ledger, const std::filesystem::path& folder, const std::vector<std::string>& ids,
    const RelinkLimits& limits = {}, const PhotoHasher& hash = hash_photo_file, std::span<const RelinkHint> hints = {});

// The optional "hints" member of a relink request: [{"id","name","bytes"}]; none when absent, an error when present
// but malformed.
std::optional<std::vector<RelinkHint>> parse_relink_hints(const nlohmann::json& body);

}  // namespace quilmora::photos
