#pragma once

// The folder routes under "/__desktop/folders/": status, list, pick, write, mkdir, remove, forget and reveal.
// The page names a registered folder by its id ("id") and a place below it by a relative path ("rel").

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "desktop_api/dispatch.hpp"

namespace quilmora::desktop_api {

// Shows a path in the file manager; false when nothing could be started.
using Revealer = std::function<bool(const std::filesystem::path&)>;
Revealer system_revealer();

// "folders/<command>" other than pick, with the method already checked.
ApiReply folder_route(std::string_view command, ApiRequest& request, DesktopApiState& state,
                      const Revealer& reveal = system_revealer());

// "folders/pick" with the dialog's title already chosen: {"id","name","path"}, or {"cancelled":true} when the
// dialog gives no folder.
ApiReply folder_pick(const std::string& title, DesktopApiState& state);

}  // namespace quilmora::desktop_api
