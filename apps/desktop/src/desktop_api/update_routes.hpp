#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "desktop_api/dispatch.hpp"
#include "desktop_api/shell_routes.hpp"

namespace quilmora {
struct Updater;
}

namespace quilmora::desktop_api {

// Starts the downloaded installer in its apply mode without waiting for it; true when it started.
using InstallerStarter = std::function<bool(const std::filesystem::path& installer)>;

// The shell's side effects of the update routes; tests replace them.
struct UpdateEffects {
  UrlOpener open_url;
  InstallerStarter start_installer;
};

// xdg-open for the download page, and the installer started with the single argument "--apply-update".
UpdateEffects system_update_effects();

// The download page of the maker's site, opened when this copy cannot replace itself.
std::string download_page_address();

// {"current","error","latest","manual","progress","state"}, taken under the updater's lock.
nlohmann::json update_status(Updater& updater);

// True when the file has exactly `size` bytes whose SHA-256 is `sha256_hex` (letter case ignored). A file that
// cannot be read fails.
bool verify_download(const std::filesystem::path& file, std::uint64_t size, std::string_view sha256_hex);

// GET "update", POST "update/check", "update/start" and "update/apply".
ApiReply update_route(DesktopApiState& state);
ApiReply update_check_route(DesktopApiState& state);
ApiReply update_start_route(DesktopApiState& state, const UpdateEffects& effects);
ApiReply update_apply_route(DesktopApiState& state, const UpdateEffects& effects);

}  // namespace quilmora::desktop_api
