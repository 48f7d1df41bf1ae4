#pragma once

// The photos commands that do not reach the originals yet and the export command family, as they answer before
// their work exists: nothing is registered, stored, started or written. The dispatcher has checked the command and
// the method; these check what the command reads and answer as the empty store would.

#include <optional>
#include <string>
#include <string_view>

#include "desktop_api/dispatch.hpp"

namespace quilmora::desktop_api {

// "photos/<command>" for register, put, open, reveal, open-with, apps and apps/remove, with the JSON body the photos
// routes read (none for put and apps); "photos/apps/add".
ApiReply photos_placeholder(std::string_view command, ApiRequest& request, const nlohmann::json* body);
ApiReply add_photo_app(ApiRequest& request, DesktopApiState& state);

// "export/<command>" from the export table.
ApiReply export_command(std::string_view command, ApiRequest& request, DesktopApiState& state);

}  // namespace quilmora::desktop_api
