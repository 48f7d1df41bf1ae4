#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.hpp"

namespace quilmora::platform {

// The desktop's file dialogs through "zenity", or "kdialog" where zenity is missing, each started with an argument
// vector (never a shell) and waited for on the calling thread. Every failure, the user's cancel included, gives
// none; so does a missing display or tool.
struct DialogTools {
  std::filesystem::path zenity;
  std::filesystem::path kdialog;
  bool has_display = false;

  // The tools as the search path finds them, and whether DISPLAY or WAYLAND_DISPLAY is set.
  static DialogTools find(const EnvironmentLookup& environment = process_environment());
};

// A folder; the dialog opens in `start` when that is an existing folder.
std::optional<std::filesystem::path> run_folder_dialog(const DialogTools& tools, std::string_view title,
                                                       const std::optional<std::filesystem::path>& start);

// One existing file, offered under the file type `type_name`; the dialog opens in `start` when that is an existing
// folder.
std::optional<std::filesystem::path> run_file_dialog(const DialogTools& tools, std::string_view title,
                                                     std::string_view type_name,
                                                     const std::optional<std::filesystem::path>& start = std::nullopt);

}  // namespace quilmora::platform
