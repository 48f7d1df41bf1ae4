#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/environment.hpp"

namespace quilmora::platform {

// Runs a tool and waits for it: its exit code, or none when it could not be started or a signal ended it.
using ToolRunner = std::function<std::optional<int>(const std::filesystem::path&, std::span<const std::string>)>;
// Starts a tool without waiting for it: false when it could not be started.
using ToolStarter = std::function<bool(const std::filesystem::path&, std::span<const std::string>)>;

struct FileManagerTools {
  // "gdbus", to reach the file manager's D-Bus service; empty without the tool or without a session bus to ask
  // (gdbus would otherwise start a bus of its own).
  std::filesystem::path gdbus;
  std::filesystem::path xdg_open;

  static FileManagerTools find(const EnvironmentLookup& environment = process_environment());
};

// Waits for the tool with its standard output discarded.
std::optional<int> run_tool_quietly(const std::filesystem::path& program, std::span<const std::string> arguments);

// "file://" and the path, every byte but unreserved ones and "/" percent-encoded.
std::string file_uri(const std::filesystem::path& path);

// Shows `path` in the user's file manager: an existing folder (links followed) opens itself; anything else (a
// file, a name that does not exist) opens its folder with the item selected. The file manager's D-Bus service
// ("org.freedesktop.FileManager1") is asked first; where it is missing or refuses, "xdg-open" opens the folder
// itself. False when nothing could be started.
bool reveal_in_file_manager(const std::filesystem::path& path, const FileManagerTools& tools = FileManagerTools::find(),
                            const ToolRunner& run = run_tool_quietly, const ToolStarter& start = nullptr);

}  // namespace quilmora::platform
