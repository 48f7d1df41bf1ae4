#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/dialog_runner.hpp"

namespace quilmora {

using PickFolder = std::function<std::optional<std::filesystem::path>(
    std::string_view title, const std::optional<std::filesystem::path>& start)>;
using PickFile = std::function<std::optional<std::filesystem::path>(std::string_view title)>;

// The folder and file dialogs of the desktop routes. Each blocks its calling request thread until the user
// answers; while one dialog of a kind is open, a second request of that kind gets none at once, without a dialog.
// The file dialog offers the one file type "Ứng dụng" (applications) and opens in /usr/share/applications.
PickFolder make_pick_folder(platform::DialogTools tools);
PickFile make_pick_file(platform::DialogTools tools);

}  // namespace quilmora
