#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quilmora {

// State of the "/__desktop/" routes, built once at start-up.
struct DesktopApiState {
  std::uint16_t port = 0;
  // Where the session entry redirects: "/album" for the main window, "/setup.html" for the setup window.
  std::string start_path = "/album";
};

// Everything that outlives one request. Built once before the gate starts; fields that change later carry
// their own locks.
struct ServerState {
  DesktopApiState desktop;
  // The embedded page file for a path relative to the site root ("" stands for "index.html"), decompressed.
  std::function<std::optional<std::string>(std::string_view)> lookup_asset;
};

}  // namespace quilmora
