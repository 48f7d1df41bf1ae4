/*
 * Routes one photos command to its handler by comparing names in turn. The three commands that
 * need no JSON body are answered first; the rest share one body read, whose refusal is returned as
 * the reply. The handlers work on the ledger passed in, and those that need it also get the app
 * state.
 */
#include "photos/photo_routes.hpp"

#include "app/server_state.hpp"
#include "photos/ledger_routes.hpp"
#include "photos/open_with.hpp"
#include "photos/photo_request.hpp"
#include "photos/store_routes.hpp"

namespace quilmora::photos {

desktop_api::ApiReply handle_photos_route(PhotoLedger& ledger, std::string_view command,
                                          desktop_api::ApiRequest& request, DesktopApiState& state) {
  if (command == "summary") return photos_summary(ledger, state);
  if (command == "apps") return list_photo_apps(ledger);
  if (command == "put") return put_photo(ledger, request, state);

  // Must stay below "put", which takes the request itself with its raw body. The parsed JSON lives
  // in `read`, so `body` stays valid until the handler returns.
  auto read = read_photos_body(request);
  if (auto* refused = std::get_if<ApiReply>(&read)) return std::move(*refused);
  const auto& body = std::get<nlohmann::json>(read);
  if (command == "register") return register_route(ledger, state, body);
  if (command == "info") return photo_info(ledger, body);
  if (command == "status") return status_route(ledger, body);
  if (command == "forget") return forget_route(ledger, state, body);
  if (command == "relink") return relink_route(ledger, state, body);
  if (command == "prefetch") return prefetch_route(ledger, body);
  if (command == "rekey") return rekey_photo(ledger, body);
  if (command == "open") return open_photo(ledger, body);
  if (command == "reveal") return reveal_photo(ledger, body);
  if (command == "open-with") return open_photo_with(ledger, body);
  return remove_photo_app(ledger, body);  // "apps/remove", the last command of the table
}

}  // namespace quilmora::photos
