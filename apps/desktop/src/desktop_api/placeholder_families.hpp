#pragma once

// The photos and export command families as they answer before their stores exist: the originals ledger and the
// export job table are empty, so every id is unknown. The dispatcher has checked the command and the method; these
// check what the command reads and answer as the empty store would.

#include <optional>
#include <string>
#include <string_view>

#include "desktop_api/dispatch.hpp"

namespace quilmora::desktop_api {

// "photos/<command>" from the photos table; "photos/apps/add".
ApiReply photos_command(std::string_view command, ApiRequest& request, DesktopApiState& state);
ApiReply add_photo_app(ApiRequest& request, DesktopApiState& state);

// "export/<command>" from the export table.
ApiReply export_command(std::string_view command, ApiRequest& request, DesktopApiState& state);

}  // namespace quilmora::desktop_api
