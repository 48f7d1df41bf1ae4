#pragma once

// The two binary photo routes, which the router answers itself: the original's bytes and its decoded preview.

#include <string_view>

#include "photos/photo_ledger.hpp"
#include "server/reply.hpp"

namespace quilmora {
struct ServerState;
}

namespace quilmora::photos {

// GET "/__desktop/photos/decoded": preview pixels of an original.
server::Reply serve_decoded_photo(std::string_view query, ServerState& state);

// GET "/__desktop/photos/file": the original's bytes.
server::Reply serve_photo_file_route(std::string_view query, ServerState& state);

// Originals recorded at most this large are read whole (from the read-ahead, else under the read budget and the
// volume lock); larger ones, and files that grew past it on disk, are streamed from the open file.
inline constexpr std::uint64_t kWholeReadThreshold = 268'435'456;

// The original's bytes: 400 "bad_request" for a malformed id, 404 "missing" for an unknown id or a file that
// can be neither read whole nor opened as a regular file. The body holds its read-ahead lease or read-budget
// reservation until the server drops it.
server::Reply serve_photo_file(const PhotoLedger& ledger, std::string_view query);

// The content type of an original by the extension of its recorded path.
std::string_view photo_content_type(std::string_view path);

}  // namespace quilmora::photos
