#pragma once

#include <string>

#include "platform/environment.hpp"
#include "server/http_client.hpp"
#include "update/updater.hpp"

namespace quilmora {

// The updater's client, built by the first check or download that needs it: 15 s to connect, a read that waits
// 60 s for data fails, at most 5 redirects, http and https only; no limit on a whole request.
server::HttpClient& update_http_client(Updater& updater);

// The site updates come from: QUILMORA_UPDATE_ORIGIN when it is an https origin, or an http one on 127.0.0.1 (a
// local stand-in), written without a path; the maker's site otherwise. The signature, not the origin, is what
// guards an update.
std::string update_site_origin(const platform::EnvironmentLookup& environment);

}  // namespace quilmora
