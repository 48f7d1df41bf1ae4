#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/desktop_icons.hpp"

namespace quilmora {

// The program: decides the launch mode, carries out an update or checks for the browser runtime, then sets up the
// local server and serves until an exit request or a termination signal. Returns the process's exit code: 0 for
// every ordinary end, 101 when the start fails.
int run(std::span<const std::string> arguments,
        std::function<std::optional<std::string>(std::string_view)> lookup_asset,
        std::span<const platform::DesktopIcon> desktop_icons = {});

}  // namespace quilmora
