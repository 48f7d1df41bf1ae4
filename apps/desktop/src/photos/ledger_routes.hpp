#pragma once

// The routes that ask about the ledger and change it: summary, info, status, forget, relink, prefetch, rekey.

#include <nlohmann/json.hpp>

#include "desktop_api/dispatch.hpp"
#include "photos/photo_hash.hpp"
#include "photos/photo_ledger.hpp"

namespace quilmora {
struct DesktopApiState;
}

namespace quilmora::photos {

using desktop_api::ApiReply;

// GET "summary": {"link","copy","copyBytes","libraryDir"} from the ledger alone; no original is looked at.
ApiReply photos_summary(const PhotoLedger& ledger, const DesktopApiState& state);

// POST "info" {"id"}: {"exists","path","name","size","mtime","mode"}; size and time from the disk while the file
// exists, else as recorded.
ApiReply photo_info(const PhotoLedger& ledger, const nlohmann::json& body);

// POST "status", "forget", "relink", "prefetch" {"ids", ...}.
ApiReply status_route(const PhotoLedger& ledger, const nlohmann::json& body);
ApiReply forget_route(PhotoLedger& ledger, const DesktopApiState& state, const nlohmann::json& body);
ApiReply relink_route(PhotoLedger& ledger, const DesktopApiState& state, const nlohmann::json& body);
ApiReply prefetch_route(const PhotoLedger& ledger, const nlohmann::json& body);

// The most ids one read-ahead plan takes.
inline constexpr std::size_t kPrefetchIdLimit = 20000;

// POST "rekey" {"from","to"}: records the linked original of "from" under "to", the id of its new content, without
// copying a byte. The file is read around the hash twice; a different length or time, or a hash other than "to",
// is 409 "changed_again" (an editor was still writing it).
ApiReply rekey_photo(PhotoLedger& ledger, const nlohmann::json& body, const PhotoHasher& hash = hash_photo_file);

}  // namespace quilmora::photos
