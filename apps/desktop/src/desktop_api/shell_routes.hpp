#pragma once

#include <chrono>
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

// How long a busy report waits for the window to pass the hold on to the page.
inline constexpr std::chrono::milliseconds kHoldPassLimit{3000};

// Gives the window the current hold and waits until the page has it, at most `limit`; returns at once when no
// window listens. The page's before-unload hook reads the hold in the page itself, so a busy report answered only
// after this holds a close that comes right after it.
void pass_hold_to_window(CloseGuard& guard, std::chrono::milliseconds limit);

// GET "info": {"arch","mainPort","platform","port","version"}.
ApiReply shell_info(const DesktopApiState& state);

// POST "open": opens an "https://" or "http://" address (exact lower-case prefix) in the user's browser.
ApiReply open_route(ApiRequest& request, const UrlOpener& opener);

// POST "busy": {"exporting": boolean} from the page; answered once the window passed the hold on.
ApiReply busy_route(ApiRequest& request, DesktopApiState& state);

// POST "quit": lets the coming exit past the close guard, then asks the program to end. The body is not read.
ApiReply quit_route(DesktopApiState& state);

}  // namespace quilmora::desktop_api
