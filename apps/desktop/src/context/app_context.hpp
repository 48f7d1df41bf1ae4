#pragma once

#include <string_view>

#include "context/product.hpp"

namespace quilmora {

struct SemanticVersion {
  int major;
  int minor;
  int patch;
};

// The shell's fixed identity. The page is granted nothing through the window layer: it reaches the shell only
// over HTTP on its own origin, and the DevTools pipe that drives Chromium is never exposed to it.
struct AppContext {
  std::string_view product_name = "Quilmora";
  std::string_view version = kVersion;
  SemanticVersion semantic_version{1, 3, 0};
  std::string_view identifier = kAppIdentifier;          // names the data folders, the desktop entry and the icons
  std::string_view front_end_folder = "../../web/dist";  // relative to apps/desktop/src; embedded at build time
  std::string_view package_name = "quilmora";
  std::string_view authors = "Delmaris";
  std::string_view description = "Quilmora — vỏ ứng dụng máy tính (quilmora-platform 1)";
};

inline const AppContext kAppContext{};

}  // namespace quilmora
