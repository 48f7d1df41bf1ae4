#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "desktop_api/dispatch.hpp"

namespace quilmora {
struct CloseGuard;
}

namespace quilmora::desktop_api {

// Opens an address with the desktop's handler; true when the handler was started.
using UrlOpener = std::function<bool(std::string_view)>;

// The body's "url" when it is a JSON string.
std::optional<std::string> body_url(const nlohmann::json& body);
// The body's "exporting" when it is a JSON boolean.
std::optional<bool> body_exporting(const nlohmann::json& body);

// Stores the page's export state, then restarts the close guard's count from the next refused close.
void set_exporting(CloseGuard& guard, bool exporting);

// GET "info": {"arch","mainPort","platform","port","version"}.
ApiReply shell_info(const DesktopApiState& state);

// POST "open": opens an "https://" or "http://" address (exact lower-case prefix) in the user's browser.
ApiReply open_route(ApiRequest& request, const UrlOpener& opener);

// POST "busy": {"exporting": boolean} from the page.
ApiReply busy_route(ApiRequest& request, DesktopApiState& state);

// POST "quit": lets the coming exit past the close guard, then asks the program to end. The body is not read.
ApiReply quit_route(DesktopApiState& state);

}  // namespace quilmora::desktop_api
