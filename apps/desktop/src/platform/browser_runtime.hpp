#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/environment.hpp"

namespace quilmora::platform {

// The browser the shell's windows run in: QUILMORA_CHROMIUM when it is set and not empty, else Debian's
// "/usr/lib/chromium/chromium"; none unless it names a regular file this user may execute.
std::optional<std::filesystem::path> browser_executable(const EnvironmentLookup& environment = process_environment());

bool browser_runtime_installed(const EnvironmentLookup& environment = process_environment());

// The page that tells how to install the runtime, opened when the user answers "Có" ("Yes").
inline constexpr std::string_view kBrowserRuntimePage = "https://packages.debian.org/bookworm/chromium";

// The missing-runtime message: three paragraphs separated by blank lines.
std::string missing_runtime_text();

// Asks with a zenity question (error icon, "Có"/"Không") when a display exists and zenity answers; on "Có" the
// runtime page opens in the system's handler. Otherwise the text goes to the standard error. Never fails.
void show_missing_runtime_message(const EnvironmentLookup& environment = process_environment());

}  // namespace quilmora::platform
