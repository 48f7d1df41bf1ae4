#pragma once

#include <filesystem>
#include <string_view>

#include "platform/environment.hpp"

namespace quilmora::platform {

// A desktop tool ("xdg-open", "zenity") as the user's search path finds it: the first absolute folder in PATH that
// holds an executable file of that name. Relative and empty entries are skipped, so the working folder never
// supplies a program. Without a match, the tool's place in the system's program folder.
std::filesystem::path find_program(std::string_view name, const EnvironmentLookup& environment = process_environment());

}  // namespace quilmora::platform
