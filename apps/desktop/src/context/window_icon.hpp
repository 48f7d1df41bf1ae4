#pragma once

#include <span>
#include <vector>

#include "common/png_reader.hpp"
#include "platform/desktop_icons.hpp"

namespace quilmora {

// The windows' default icon: the PNG icons the build put into the executable, up to 256 pixels, smallest first. An
// image that does not decode is left out; with none the window keeps the browser's icon and start-up goes on.
std::vector<RgbaImage> default_window_icon(std::span<const platform::DesktopIcon> icons);

}  // namespace quilmora
