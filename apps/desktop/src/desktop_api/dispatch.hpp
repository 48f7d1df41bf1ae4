#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/reply.hpp"

namespace quilmora {
struct DesktopApiState;
}

namespace quilmora::desktop_api {

// What the router hands to the "/__desktop/" routes.
struct ApiRequest {
  std::string method;
  std::string path;   // raw, beginning with "/__desktop/"
  std::string query;  // raw, without "?"
  std::unique_ptr<server::ByteReader> body;
  std::optional<std::uint64_t> declared_length;
};

struct ApiReply {
  std::uint16_t status = 200;
  nlohmann::json body;
  // Sent in place of `body` by routes whose replies keep a fixed member order rather than the sorted one.
  std::optional<nlohmann::ordered_json> ordered_body;
};

// Matches the sub-route and the method against the route tables, applies the launch mode's gate and runs the
// handler. Routing answers only 404 "not_found" and 405 "method_not_allowed" itself, and reads no body for them.
ApiReply dispatch_desktop_api(ApiRequest request, DesktopApiState& state);

}  // namespace quilmora::desktop_api
