#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

namespace quilmora {

// Past this size "shell.log" is deleted before the next line, which then starts a fresh file.
inline constexpr std::uintmax_t kShellLogLimit = 262144;

// Appends "<seconds since 1970 UTC> <message>\n" to "shell.log" in the folder, creating the folder when needed.
// Every failure is silent: the line is lost and the caller goes on.
void append_shell_log(const std::filesystem::path& data_folder, std::string_view message,
                      std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace quilmora
