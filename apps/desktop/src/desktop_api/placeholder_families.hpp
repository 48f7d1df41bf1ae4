#pragma once

// The folder, photos and export command families as they answer before their stores exist: the folder registry,
// the originals ledger and the export job table are empty, so every id is unknown. The dispatcher has checked the
// command and the method; these check what the command reads and answer as the empty store would.

#include <optional>
#include <string>
#include <string_view>

#include "desktop_api/dispatch.hpp"

namespace quilmora::desktop_api {

struct FolderQuery {
  std::string id;
  std::string rel;
};

// "off" as an unsigned 64-bit decimal; missing or empty is 0, anything else that is not a number is none.
std::optional<std::uint64_t> parse_write_offset(const std::optional<std::string>& text);

// "folders/<command>" other than pick.
ApiReply folder_command(std::string_view command, const FolderQuery& query, DesktopApiState& state);
// "folders/pick" with the title already chosen.
ApiReply folder_pick(const std::string& title, DesktopApiState& state);

// "photos/<command>" from the photos table; "photos/apps/add".
ApiReply photos_command(std::string_view command, ApiRequest& request, DesktopApiState& state);
ApiReply add_photo_app(ApiRequest& request, DesktopApiState& state);

// "export/<command>" from the export table.
ApiReply export_command(std::string_view command, ApiRequest& request, DesktopApiState& state);

}  // namespace quilmora::desktop_api
