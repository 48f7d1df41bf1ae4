#pragma once

#include "server/reply.hpp"
#include "server/request.hpp"

namespace quilmora {
struct ServerState;
}

namespace quilmora::server {

// Forwards "/api" and everything below it to the maker's web service with the stored session.
Reply forward_api_request(Request& request, ServerState& state);

}  // namespace quilmora::server
