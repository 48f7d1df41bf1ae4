#pragma once

#include <string_view>

#include "server/reply.hpp"

namespace quilmora {
struct ServerState;
}

namespace quilmora::photos {

// GET "/__desktop/photos/decoded": preview pixels of an original.
server::Reply serve_decoded_photo(std::string_view query, ServerState& state);

// GET "/__desktop/photos/file": the original's bytes.
server::Reply serve_photo_file_route(std::string_view query, ServerState& state);

}  // namespace quilmora::photos
