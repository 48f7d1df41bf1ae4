#include "photos/routes.hpp"

#include "photos/photo_id.hpp"
#include "server/request_helpers.hpp"

namespace quilmora::photos {
namespace {

bool valid_choice(std::string_view query, std::string_view name, std::string_view second) {
  const auto value = server::query_param(query, name);
  return !value || *value == "srgb" || *value == second;
}

}  // namespace

// The photo ledger is not kept yet, so a well-formed request names a photo the shell does not know.
server::Reply serve_decoded_photo(std::string_view query, ServerState&) {
  const auto id = server::query_param(query, "id").value_or("");
  if (!server::query_dimension(query, "w") || !server::query_dimension(query, "h") ||
      !valid_choice(query, "space", "display-p3") || !valid_choice(query, "untagged", "adobe-rgb") ||
      !is_photo_id(id)) {
    return server::reply_error(400, "bad_request");
  }
  return server::reply_error(404, "missing");
}

server::Reply serve_photo_file_route(std::string_view query, ServerState&) {
  if (!is_photo_id(server::query_param(query, "id").value_or(""))) return server::reply_error(400, "bad_request");
  return server::reply_error(404, "missing");
}

}  // namespace quilmora::photos
