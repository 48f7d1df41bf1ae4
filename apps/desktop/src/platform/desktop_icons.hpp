#pragma once

#include <span>
#include <string_view>

namespace quilmora::platform {

// One application icon carried inside the executable: its hicolor size folder ("16x16" ... "512x512", or
// "scalable"), its file extension ("png" or "svg") and its bytes.
struct DesktopIcon {
  std::string_view size;
  std::string_view extension;
  std::string_view bytes;
};

// The icons the build rendered from the program's SVG; defined by a generated source that only the programs and
// the test suite link.
std::span<const DesktopIcon> embedded_desktop_icons();

}  // namespace quilmora::platform
