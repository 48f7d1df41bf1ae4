#pragma once

// Which originals are still where the ledger says and unchanged, and forgetting photos along with the copies the
// shell made of them.

#include <optional>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "desktop_api/dispatch.hpp"
#include "photos/photo_ledger.hpp"

namespace quilmora {
struct DesktopApiState;
}

namespace quilmora::photos {

// {"ok":[...],"missing":[...],"changed":[...],"unknown":[...]}, each in asked order. A file is "ok" when its size is
// the recorded one and, for a known time, its last-write time lies within 2 s of the recorded one; a recorded path
// that no longer names a regular file (links followed) is "missing".
nlohmann::ordered_json photo_status(const PhotoLedger& ledger, std::span<const std::string> ids);

// Removes the ids (unknown ones are ignored) and saves; then deletes the library copies of the removed copied
// originals: only files named "<id>." something that lie inside the current or the default library folder, compared
// by canonical path components. The user's linked originals are never deleted. A failed save is the reply, the ids
// stay removed in memory and nothing is deleted.
std::optional<desktop_api::ApiReply> forget_photos(PhotoLedger& ledger, const DesktopApiState& state,
                                                   std::span<const std::string> ids);

}  // namespace quilmora::photos
