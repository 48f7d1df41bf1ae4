#include "photos/photo_routes.hpp"

#include "desktop_api/placeholder_families.hpp"
#include "lib/server_state.hpp"
#include "photos/ledger_routes.hpp"
#include "photos/photo_request.hpp"

namespace quilmora::photos {

desktop_api::ApiReply handle_photos_route(PhotoLedger& ledger, std::string_view command,
                                          desktop_api::ApiRequest& request, DesktopApiState& state) {
  if (command == "summary") return photos_summary(ledger, state);
  if (command == "apps" || command == "put") return desktop_api::photos_placeholder(command, request, nullptr);

  auto read = read_photos_body(request);
  if (auto* refused = std::get_if<ApiReply>(&read)) return std::move(*refused);
  const auto& body = std::get<nlohmann::json>(read);
  if (command == "info") return photo_info(ledger, body);
  if (command == "status") return status_route(ledger, body);
  if (command == "forget") return forget_route(ledger, state, body);
  if (command == "relink") return relink_route(ledger, state, body);
  if (command == "prefetch") return prefetch_route(ledger, body);
  if (command == "rekey") return rekey_photo(ledger, body);
  return desktop_api::photos_placeholder(command, request, &body);
}

}  // namespace quilmora::photos
