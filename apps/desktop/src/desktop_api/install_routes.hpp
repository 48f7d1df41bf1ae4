#pragma once

#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/server_state.hpp"
#include "desktop_api/dispatch.hpp"
#include "platform/environment.hpp"

namespace quilmora::desktop_api {

// The folder of an older installation made by the maker's earlier installer, or none: the uninstall entry's
// "InstallLocation" (white space and surrounding quotes trimmed), then "Quilmora" in the Local AppData folder;
// the first that is not the install folder itself and holds both "quilmora.exe" and "uninstall.exe".
std::optional<std::filesystem::path> find_existing_install(
    const InstallInfo& install, const platform::EnvironmentLookup& environment = platform::process_environment());

// The setup window's first question: {"dataDir","installDir","installedVersion","language","libraryOutside",
// "mode","oldNsis","version"}. Reads the settings, the folder registry and the record store afresh; never fails.
nlohmann::json get_install_mode(const InstallInfo& install,
                                const platform::EnvironmentLookup& environment = platform::process_environment());

// GET "install/mode"; POST "install/run", "install/quit" and "install/uninstall". Each action checks the launch
// mode before it reads a body.
ApiReply install_mode_route(const DesktopApiState& state);
ApiReply install_run_route(ApiRequest& request, DesktopApiState& state);
ApiReply install_quit_route(DesktopApiState& state);
ApiReply install_uninstall_route(ApiRequest& request, DesktopApiState& state);

}  // namespace quilmora::desktop_api
