#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/reply.hpp"
#include "server/request.hpp"

namespace quilmora {
struct ServerState;
}

namespace quilmora::server {

struct HttpClientSettings;

// Forwards "/api" and everything below it to the maker's web service with the session the shell holds, except
// "/api/metrics", which goes without it and brings no cookie back.
Reply forward_api_request(Request& request, ServerState& state);

// The refusal for a target that must not be forwarded ({"error":"bad_path"} or {"error":"not_found"}), or
// nothing when it may go.
std::optional<Reply> check_forwarded_target(std::string_view raw_target);

// A Location pointing into the web service becomes a local path; any other is relayed unchanged.
std::string rewrite_location(std::string_view location, std::string_view base_url);

// The settings of the proxy's shared client: connect within 15 s, give up after 120 s without progress, follow
// no redirect.
HttpClientSettings proxy_client_settings();

// The announced body length of a relayed reply, when it is a valid unsigned decimal number.
std::optional<std::uint64_t> parse_content_length(std::string_view value);

}  // namespace quilmora::server
