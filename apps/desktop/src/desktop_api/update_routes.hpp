#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "desktop_api/dispatch.hpp"
#include "desktop_api/shell_routes.hpp"

namespace quilmora {
struct Updater;
}

namespace quilmora::desktop_api {

// Starts the installer open on `installer_fd` (found at `installer`) in its apply mode without waiting for it; true
// when it started.
using InstallerStarter = std::function<bool(int installer_fd, const std::filesystem::path& installer)>;
// Runs the work on a thread of its own; false when no thread could be made.
using BackgroundStarter = std::function<bool(std::function<void()> work)>;

// The shell's side effects of the update routes; tests replace them.
struct UpdateEffects {
  UrlOpener open_url;
  InstallerStarter start_installer;
  BackgroundStarter run_in_background;
};

// xdg-open for the download page, the installer started with the single argument "--apply-update", and detached
// threads for checks and downloads.
UpdateEffects system_update_effects();

// The download page of the site, opened when this copy cannot replace itself.
std::string download_page_address(const Updater& updater);

// {"current","error","latest","manual","progress","state"}, taken under the updater's lock.
nlohmann::json update_status(Updater& updater);

// GET "update", POST "update/check", "update/start" and "update/apply".
ApiReply update_route(DesktopApiState& state);
ApiReply update_check_route(DesktopApiState& state, const UpdateEffects& effects);
ApiReply update_start_route(DesktopApiState& state, const UpdateEffects& effects);
ApiReply update_apply_route(DesktopApiState& state, const UpdateEffects& effects);

}  // namespace quilmora::desktop_api
