#pragma once

#include <filesystem>

#include "app/server_state.hpp"
#include "platform/environment.hpp"
#include "window/app_window.hpp"

namespace quilmora {

// The window of the run as its launch mode asks for it, its sizes the page's. In `Run`: "Quilmora", 1440 x 900
// and maximized, unless a usable saved state gives its size and place, never smaller than 1024 x 680; the browser
// profile lies in the data folder. In `Install` and `Uninstall`: "Cài đặt Quilmora" or "Gỡ Quilmora", 960 x 620
// and no other size, centred, with a profile of its own in the temporary folder ("Quilmora-setup-webview") so the
// installer's page never shares storage with the albums. With an X display, both carry the program's own icon.
WindowSetup window_setup(const ServerState& state, const std::filesystem::path& browser,
                         const platform::EnvironmentLookup& environment = platform::process_environment());

}  // namespace quilmora
