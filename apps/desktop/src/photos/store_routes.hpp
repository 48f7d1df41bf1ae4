#pragma once

// The routes that store originals: "put" receives an original's bytes in chunks into the library folder,
// "register" records the page's files where they lie or copies them.

#include <nlohmann/json.hpp>

#include "desktop_api/dispatch.hpp"
#include "photos/photo_ledger.hpp"

namespace quilmora {
struct DesktopApiState;
}

namespace quilmora::photos {

// The largest chunk of one "put".
inline constexpr std::uint64_t kPutChunkLimit = 67'108'864;

// POST "put"?id&ext&off&last&name with the chunk as the raw body: {"ok":true,"size":n}, n being the bytes stored
// so far, or the stored file's length after the last chunk ("last=1"), which also records the copy.
desktop_api::ApiReply put_photo(PhotoLedger& ledger, desktop_api::ApiRequest& request, DesktopApiState& state);

// POST "register" {"items":[{"id","slot","size","lastModified","name"}...]}: {"results":[{"id","stored"}...]}.
desktop_api::ApiReply register_route(PhotoLedger& ledger, DesktopApiState& state, const nlohmann::json& body);

}  // namespace quilmora::photos
