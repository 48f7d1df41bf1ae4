#pragma once

#include <string_view>

#include "desktop_api/dispatch.hpp"
#include "photos/photo_ledger.hpp"

namespace quilmora {
struct DesktopApiState;
}

namespace quilmora::photos {

// "photos/<command>" once the dispatcher has matched the command and its method. "summary" and "apps" read
// nothing, "put" its query and raw body; every other command a JSON body of at most 4 MiB. Photo ids are checked
// before the ledger is looked at, so a malformed id is always 400.
desktop_api::ApiReply handle_photos_route(PhotoLedger& ledger, std::string_view command,
                                          desktop_api::ApiRequest& request, DesktopApiState& state);

}  // namespace quilmora::photos
